#pragma once
// The record of the last signed release placed in an application folder, kept there beside its
// files: deleting or damaging the user's own record does not reopen an older release. One INI
// file, a section per product, a value per channel: the release's trusted time; and once a
// release signed for its product was taken, "CHANNEL:product" naming that product.

#include <string>
#include <vector>

namespace vyn {

// A freshness floor as a record holds it: 0 when there is none.
struct TReleaseFloor {
  long long Time = 0;
  bool Damaged = false;  // there, but no time can be read from it
  // A release signed for its product was taken: one that names no product no longer is.
  bool Bound = false;
};

// The signed release a run accepted, as its records keep it.
struct TReleaseRecord {
  std::string Product;
  std::string Channel;
  long long Time = 0;
  bool Bound = false;
};

std::string InstallRecordPath(const std::string& Folder);
TReleaseFloor ReadInstallRecord(const std::string& Folder, const std::string& Product,
                                const std::string& Channel);
// False when it cannot be written.
bool WriteInstallRecord(const std::string& Folder, const TReleaseRecord& Record);
// The products whose signed releases name them that the install in `Folder` took, each once.
std::vector<std::string> ReadInstallProducts(const std::string& Folder);

// A name a record can hold as a section, key or value name: anything but letters, digits and
// ".-_+" becomes '_'.
std::string RecordName(const std::string& Name);
// The value name that marks a channel's releases as bound to their product; no channel's own
// value name can be it.
std::string BoundRecordName(const std::string& Channel);
// A record's text as a time: decimal digits only.
bool ParseRecordTime(const std::string& Text, long long& Time);

}  // namespace vyn
