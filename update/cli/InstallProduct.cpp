/*
 * Picks the product whose signed releases are taken. It is the product given on the command line
 * if there is one. Otherwise, when both a key and an install folder are given, it is the single
 * product the install record lists, or "" if the record lists none. A record listing several
 * products throws an error naming all of them.
 */
#include "update/cli/InstallProduct.h"

#include <stdexcept>
#include <vector>

#include "update/trust/InstallRecord.h"

namespace vyn::cli {

std::string InstallProduct(const TCommandOptions& Options) {
  if (!Options.Product.empty() || Options.PublicKey.empty() || Options.AppDir.empty())
    return Options.Product;
  const std::vector<std::string> products = ReadInstallProducts(Options.AppDir);
  if (products.size() <= 1) return products.empty() ? "" : products.front();
  std::string names;
  for (const std::string& product : products) names += (names.empty() ? "" : ", ") + product;
  throw std::runtime_error(InstallRecordPath(Options.AppDir) +
                           " names releases signed for several products (" + names +
                           "): give --product NAME");
}

}  // namespace vyn::cli
