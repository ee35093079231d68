// Reading a disc or image with libcdio. A track lasts from its start to the next track's
// (the lead-out's after the last); before a data track in a second session (an "enhanced"
// CD) the 11400 frames between the sessions are not the audio track's. libcdio's own log
// messages are collected instead of printed, and the last error is given as the reason when
// the source cannot be opened. CD-Text comes as UTF-8.
//
// An image names its data files relative to itself, but libcdio's TOC reader looks for them
// from the current directory: an image file is therefore opened from its own directory,
// and the working directory given back at once.
//
// libcue and libcdio both export a function named cdtext_get: this file uses only libcdio's
// cdtext_get_const, and the program links libcue first, so that the CUE reader's calls reach
// libcue.
#include "import/cdio_drive.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace discorb {

namespace {

constexpr int64_t SessionGapFrames = 11400;

std::string last_cdio_message;

void CollectLog(cdio_log_level_t level, const char message[]) {
  if (level >= CDIO_LOG_WARN && message != nullptr) last_cdio_message = message;
}

std::string CdText(cdtext_t* text, cdtext_field_t field, track_t track) {
  if (text == nullptr) return {};
  const char* value = cdtext_get_const(text, field, track);
  return value == nullptr ? std::string() : std::string(value);
}

// Makes the directory of an image file the working directory for its lifetime; devices and
// names without a directory change nothing. This is the one place the programs change their
// working directory: libcdio's TOC reader offers no other way to find an image's data files,
// and nothing else runs while the image is opened.
class InImageDirectory {
 public:
  explicit InImageDirectory(const std::string& source) : name_(source) {
    struct stat info {};
    const std::filesystem::path path(source);
    if (stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !path.has_parent_path()) {
      return;
    }
    saved_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (saved_ >= 0 && chdir(path.parent_path().c_str()) == 0) {
      name_ = path.filename().string();
    } else if (saved_ >= 0) {
      close(saved_);
      saved_ = -1;
    }
  }
  ~InImageDirectory() {
    if (saved_ < 0) return;
    if (fchdir(saved_) != 0) {
      // The old working directory is gone; the program goes on from where it is.
    }
    close(saved_);
  }
  InImageDirectory(const InImageDirectory&) = delete;
  InImageDirectory& operator=(const InImageDirectory&) = delete;
  // The name to open the image by from here.
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  int saved_ = -1;
};

}  // namespace

bool CdioDiscDrive::ReadDisc(const std::string& source, Disc* disc, std::string* problem) {
  cdio_log_handler_t previous = cdio_log_set_handler(CollectLog);
  last_cdio_message.clear();
  CdIo_t* cdio = nullptr;
  {
    InImageDirectory here(source);
    cdio = cdio_open(here.Name().c_str(), DRIVER_UNKNOWN);
  }
  bool ok = cdio != nullptr;
  if (!ok) {
    *problem = "no disc or disc image can be read there";
    if (!last_cdio_message.empty()) *problem += " (" + last_cdio_message + ")";
  } else {
    *disc = Disc{};
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
      *problem = "the disc's table of contents cannot be read";
      ok = false;
    } else {
      cdtext_t* text = cdio_get_cdtext(cdio);
      disc->title = CdText(text, CDTEXT_FIELD_TITLE, 0);
      disc->performer = CdText(text, CDTEXT_FIELD_PERFORMER, 0);
      for (track_t t = first; t < first + count; ++t) {
        DiscTrack track;
        track.audio = cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO;
        const track_t next = t + 1 < first + count ? t + 1 : CDIO_CDROM_LEADOUT_TRACK;
        track.frames = static_cast<int64_t>(cdio_get_track_lsn(cdio, next)) -
                       cdio_get_track_lsn(cdio, t);
        if (next != CDIO_CDROM_LEADOUT_TRACK && track.audio &&
            cdio_get_track_format(cdio, next) != TRACK_FORMAT_AUDIO &&
            track.frames > SessionGapFrames) {
          track.frames -= SessionGapFrames;
        }
        track.title = CdText(text, CDTEXT_FIELD_TITLE, t);
        track.performer = CdText(text, CDTEXT_FIELD_PERFORMER, t);
        disc->tracks.push_back(track);
      }
    }
    cdio_destroy(cdio);
  }
  cdio_log_set_handler(previous);
  return ok;
}

}  // namespace discorb
