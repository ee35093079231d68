// The disc reader on libcdio: a drive's device name or a disc image file.
#pragma once

#include "import/disc_drive.h"

namespace discorb {

class CdioDiscDrive : public DiscDrive {
 public:
  bool ReadDisc(const std::string& source, Disc* disc, std::string* problem) override;
};

}  // namespace discorb
