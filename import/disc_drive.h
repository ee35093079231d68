// The CD drive, as discorb-import sees it: a disc in a drive (/dev/cdrom) or a disc image
// (.cue/.bin, .toc, .nrg) gives its table of contents and, when the disc carries it, its
// CD-Text. The real drive is libcdio (cdio_drive.h); tests use RecordingDiscDrive, which
// hands back discs set up beforehand and records which sources were asked for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "import/source_cd.h"

namespace discorb {

struct DiscTrack {
  bool audio = true;
  int64_t frames = 0;
  std::string title;      // CD-Text, UTF-8; empty when the disc has none
  std::string performer;
};

struct Disc {
  std::string title;
  std::string performer;
  std::vector<DiscTrack> tracks;
};

class DiscDrive {
 public:
  virtual ~DiscDrive() = default;
  // Reads the disc or image at `source`; false with *problem set when there is none.
  virtual bool ReadDisc(const std::string& source, Disc* disc, std::string* problem) = 0;
};

class RecordingDiscDrive : public DiscDrive {
 public:
  void Insert(const std::string& source, Disc disc) { discs_[source] = std::move(disc); }
  bool ReadDisc(const std::string& source, Disc* disc, std::string* problem) override {
    asked_.push_back(source);
    auto found = discs_.find(source);
    if (found == discs_.end()) {
      *problem = "no disc";
      return false;
    }
    *disc = found->second;
    return true;
  }
  const std::vector<std::string>& Asked() const { return asked_; }

 private:
  std::map<std::string, Disc> discs_;
  std::vector<std::string> asked_;
};

// The CD of a disc: its audio tracks (data tracks are left out, with a warning) and the
// CD-Text names.
bool SourceFromDisc(DiscDrive& drive, const std::string& source, SourceCd* cd,
                    std::string* problem);

}  // namespace discorb
