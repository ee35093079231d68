// Replacing the catalogue's data and index files by new ones, so that no moment of it can lose
// the catalogue. Optimize's rewrite and discorb-upgrade both replace the pair this way:
//
//   1. the caller writes the new files under names of their own ("orb5.new", "orb5ndx.new")
//      and flushes them;
//   2. SwapInNewFiles flushes the directory, then writes the marker "orb5.opt", which names
//      where the current files are to be kept, flushes it and the directory: from here on
//      the swap is decided, and a start of discorb finishes it;
//   3. for the data file, then the index file: the current file takes its kept name and the
//      new file the catalogue's name;
//   4. "deleted.dat" (offsets into the data file replaced) and then the marker are removed.
//
// Step 3 and 4 are the same code for a live swap and for the start after an interrupted one;
// each rename is skipped once done, so they can be repeated from any point. A failure before
// the marker is written leaves everything as it was; a failing rename in a live swap is undone
// in reverse order before the marker goes. The marker is locked while a live swap holds it.
//
// A start that finds the marker of a swap cut short before its last rename first checks that
// the new pair is whole (the index readable, every record it points at complete in the data
// file). When it is not, the kept files get their names back and the new ones go: the
// catalogue is then the old one, never a new one cut short. See store/FORMAT.md.
#pragma once

#include <optional>
#include <string>

#include "dosfiles/file_services.h"
#include "store/store.h"

namespace discorb {

// The names under which a swap keeps the two files it replaces.
struct KeptNames {
  std::string data;
  std::string index;
};
// Optimize's backups, "orb5.bak" and "orb5ndx.bak": the next Optimize replaces them.
KeptNames OptimizeBackups();
// The n-th (1..MaxNumberedKeptNames) pair of numbered names, "orb5.001" and "orb5ndx.001"
// for 1: a swap never replaces a file of such a name.
constexpr int MaxNumberedKeptNames = 999;
KeptNames NumberedKeptNames(int n);
// What the marker's text names; none when the text is not finished (it ends with CR LF): the
// marker was created but not yet written, so the swap was not yet decided. Any other finished
// text (a marker of an older discorb) means Optimize's backups.
std::optional<KeptNames> KeptNamesFromMarker(std::string_view text);

enum class SwapResult {
  Done,             // the new files are in place; the old ones are kept
  DeletedFileKept,  // as Done, but "deleted.dat" could be neither removed nor emptied
  NotRecorded,      // the marker could not be written; nothing was renamed
  KeepFailed,       // a current file could not take its kept name; undone
  PlaceFailed,      // a new file could not take the catalogue's name; undone
};
// Steps 2 to 4, once both new files are complete, flushed and under their own names. On the
// three failures the new files are removed and the catalogue is as it was, unless a rename
// could not be undone: then the marker and the new files stay, and the next start of
// discorb finishes the swap.
SwapResult SwapInNewFiles(FileServices& files, const KeptNames& kept);
// Removes the new files of a swap that did not take place (a missing one is no error).
void RemoveNewFiles(FileServices& files);

enum class RecoveryResult {
  NothingToDo,
  Finished,  // the new files were put in place
  Restored,  // the new files were not whole: the kept ones are the catalogue again
  Locked,    // another discorb is in the middle of a swap
  Failed,    // the renames could not be done; the files are not a whole catalogue
};
// At start-up, with the catalogue's lock held and before the data file is opened: when the
// marker of an interrupted swap is there, finishes it, or undoes it when the new pair is
// not whole. Nothing is done in ReadOnlyMode.
RecoveryResult FinishInterruptedSwap(Store& store);
// At start-up, once the catalogue is locked: removes the new files of a swap cut short
// before its marker was written (they are incomplete and not needed).
void RemoveSwapLeftovers(Store& store);

}  // namespace discorb
