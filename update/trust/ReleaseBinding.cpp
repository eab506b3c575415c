/*
 * Decides whether a trusted comment's product and channel fit this program, and under which
 * product and channel its release is recorded. A comment without a "product:" field is judged by
 * the program's appname instead.
 */
#include "update/trust/ReleaseBinding.h"

#include "platform/TextCase.h"
#include "update/trust/TrustedComment.h"

namespace vyn {

std::string ProductOfAppName(const std::string& appName) {
  // apps/Vyn\Editor gives Editor, and a name with no separator is returned whole.
  const std::size_t slash = appName.find_last_of("/\\");
  return slash == std::string::npos ? appName : appName.substr(slash + 1);
}

TBindingCheck CheckReleaseBinding(std::string_view Comment, const std::string& Product,
                                  const std::string& Channel, const std::string& AppNameProduct) {
  const auto product = TrustedField(Comment, "product");
  if (!product) {
    // Letter case is ignored only here, since a signed product must match Product exactly. For
    // example, with no product field, Product "Vyn", appname "VYN" and Channel "beta", the result
    // is bcOtherChannel.
    if (!Product.empty() && UpperAscii(AppNameProduct) != UpperAscii(Product))
      return TBindingCheck::bcOtherProduct;
    return Channel == KDefaultChannel ? TBindingCheck::bcValid : TBindingCheck::bcOtherChannel;
  }
  if (!Product.empty() && *product != Product) return TBindingCheck::bcOtherProduct;
  return RecordChannel(Comment) == Channel ? TBindingCheck::bcValid : TBindingCheck::bcOtherChannel;
}

std::string RecordProduct(std::string_view Comment, const std::string& Product,
                          const std::string& AppNameProduct, const std::string& FileName) {
  if (!Product.empty()) return Product;
  if (const auto product = TrustedField(Comment, "product"); product && !product->empty())
    return std::string(*product);
  return AppNameProduct.empty() ? FileName : AppNameProduct;
}

std::string RecordChannel(std::string_view Comment) {
  const auto channel = TrustedField(Comment, "channel");
  return channel && !channel->empty() ? std::string(*channel) : KDefaultChannel;
}

}  // namespace vyn
