#include "installer/versions.h"

#include <algorithm>
#include <vector>

namespace installer {

namespace {

bool IsNumber(const Text& part) {
  if (part.empty()) return false;
  return std::all_of(part.begin(), part.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Two digit strings by value, whatever their length or leading zeros.
int CompareNumbers(const Text& a, const Text& b) {
  const Text shortA = a.substr(std::min(a.find_first_not_of(u'0'), a.size()));
  const Text shortB = b.substr(std::min(b.find_first_not_of(u'0'), b.size()));
  if (shortA.size() != shortB.size()) return shortA.size() < shortB.size() ? -1 : 1;
  return shortA.compare(shortB);
}

}  // namespace

bool IsDottedNumber(const Text& version) {
  const std::vector<Text> parts = platform::Split(version, u'.');
  return std::all_of(parts.begin(), parts.end(), IsNumber);
}

int CompareDottedNumbers(const Text& a, const Text& b) {
  const std::vector<Text> partsA = platform::Split(a, u'.');
  const std::vector<Text> partsB = platform::Split(b, u'.');
  for (std::size_t i = 0; i < std::max(partsA.size(), partsB.size()); ++i) {
    const int order = CompareNumbers(i < partsA.size() ? partsA[i] : u"0", i < partsB.size() ? partsB[i] : u"0");
    if (order != 0) return order;
  }
  return 0;
}

int CompareAppVersions(const Text& a, const Text& b) {
  if (IsDottedNumber(a) && IsDottedNumber(b)) return CompareDottedNumbers(a, b);
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace installer
