#pragma once
// What a signed control file is released for, beyond its file: a product and a channel, named
// in its trusted comment ("product:", "channel:"). A file signed before the comment named them
// stands for the product its program ([application] appname) names, on the default channel,
// until a release that names the product is accepted (TVudIvazoz::AcceptReleaseTime).

#include <string>
#include <string_view>

namespace vyn {

// The channel of a release that names none.
inline constexpr const char* KDefaultChannel = "stable";

// The product a release's program names: the last part of `[application] appname` (after any
// '/' or '\'), "" when it names none.
std::string ProductOfAppName(const std::string& appName);

enum class TBindingCheck {
  bcValid,
  bcOtherProduct,  // released for another product than this program's
  bcOtherChannel   // released on another channel than this program follows
};

// Holds the comment to `Product` (none held when empty) and `Channel`. A comment without
// "product:" passes only when `AppNameProduct` is `Product` (letter case aside) and `Channel`
// is the default one.
TBindingCheck CheckReleaseBinding(std::string_view Comment, const std::string& Product,
                                  const std::string& Channel, const std::string& AppNameProduct);

// The product and channel the release counts for, one freshness floor each: this program's
// product, else the one signed, else its program's, else `FileName`; the channel signed, else
// the default one.
std::string RecordProduct(std::string_view Comment, const std::string& Product,
                          const std::string& AppNameProduct, const std::string& FileName);
std::string RecordChannel(std::string_view Comment);

}  // namespace vyn
