// The banner is built once, at compile time, from its three fixed-width parts: the program
// name (15 characters), the version text (19) and a notice field (46), so that it is always
// exactly one screen row of 80 characters.
#include "toolkit/banner.h"

#include <array>
#include <cstddef>

namespace discorb {
namespace {

constexpr std::string_view BannerName = "      DISCORB V";
constexpr std::string_view BannerNotice = " A catalogue of your compact discs";
constexpr size_t NoticeWidth = 46;
constexpr size_t BannerWidth = 80;

static_assert(BannerName.size() == 15);
static_assert(VersionText.size() == 19);
static_assert(BannerNotice.size() <= NoticeWidth);
static_assert(BannerName.size() + VersionText.size() + NoticeWidth == BannerWidth);

constexpr std::array<char, BannerWidth> MakeBanner() {
  std::array<char, BannerWidth> banner{};
  banner.fill(' ');
  size_t at = 0;
  for (char c : BannerName) banner[at++] = c;
  for (char c : VersionText) banner[at++] = c;
  for (char c : BannerNotice) banner[at++] = c;
  return banner;
}

constexpr std::array<char, BannerWidth> BannerChars = MakeBanner();

}  // namespace

const std::string_view ProgramBanner(BannerChars.data(), BannerChars.size());

}  // namespace discorb
