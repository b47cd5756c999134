/*
 * Builds the product's folder paths from the home or temporary directory, and finds the bundle
 * that encloses a path. A failed home lookup or an empty app name comes back as an error instead
 * of a partial path.
 */
#include "updater/corvane/dirs.h"

#include "platform/environment.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

Result<fs::path> libraryDir() {
  ASSIGN_OR_RETURN(const fs::path home, platform::HomeDirectory());
  return home / "Library";
}

Result<fs::path> FolderName(const std::string& app_name) {
  // An empty name would give the shared parent folder itself.
  if (app_name.empty()) return Fail("No app name for dir");
  // Joining an absolute path would drop what it is joined to.
  return fs::path(app_name).relative_path();
}

}  // namespace

Result<fs::path> Dir(const std::string& app_name) {
  ASSIGN_OR_RETURN(const fs::path name, FolderName(app_name));
  ASSIGN_OR_RETURN(const fs::path library, libraryDir());
  return library / "Application Support" / name;
}

Result<fs::path> CacheDir(const std::string& app_name) {
  ASSIGN_OR_RETURN(const fs::path name, FolderName(app_name));
  return platform::TempDirectory() / name;
}

Result<fs::path> LogDir() {
  ASSIGN_OR_RETURN(const fs::path library, libraryDir());
  return library / "Logs";
}

fs::path appBundleForPath(const fs::path& path) {
  fs::path bundle;
  for (const fs::path& element : path) {
    // The root is the first element, so "/A.app/x" grows as "/", then "/A.app", and stays
    // absolute.
    bundle /= element;
    if (element.native().ends_with(".app")) return bundle;
  }
  return {};
}

}  // namespace corvane
