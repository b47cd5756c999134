#include "bench/sample_archive.h"

#include <zip.h>

#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>

#include "tests/support/subprocess.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

Archive Open(const fs::path& path, int flags) {
  Archive archive(zip_open(path.c_str(), flags, nullptr), zip_discard);
  if (!archive) throw std::runtime_error("cannot open " + path.native());
  return archive;
}

bool IsBinary(const fs::directory_entry& entry) {
  if (entry.is_symlink() || !entry.is_regular_file()) return false;
  std::string magic(4, '\0');
  std::ifstream(entry.path()).read(magic.data(), std::ssize(magic));
  return magic == "\177ELF";
}

std::set<fs::path> Binaries() {
  std::set<fs::path> paths;
  for (const char* dir : {"/usr/bin", "/usr/lib"}) {
    for (const auto& entry :
         fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied)) {
      if (IsBinary(entry)) paths.insert(entry.path());
    }
  }
  return paths;
}

}  // namespace

SampleArchive::SampleArchive(fs::path path, size_t size) : path_(std::move(path)) {
  // How well they deflate is not known beforehand, so they are added a batch at a time.
  const uintmax_t batch_size = size / 8;
  platform::Command zip{.name = "zip"};
  uintmax_t gathered = 0;
  for (const fs::path& binary : Binaries()) {
    if (fs::file_size(binary) > batch_size) continue;
    zip.args.push_back(binary);
    gathered += fs::file_size(binary);
    if (gathered < batch_size) continue;

    files_ += zip.args.size();
    zip.args.insert(zip.args.begin(), {"--quiet", "--grow", "--no-wild", path_});
    if (test::Subprocess(zip).Wait() != 0) throw std::runtime_error("zip failed");
    if (fs::file_size(path_) >= size) return;
    zip.args.clear();
    gathered = 0;
  }
}

void SampleArchive::WriteRelease(const fs::path& release, const test::Installation& product,
                                 int copies) const {
  test::WriteFile(release, test::MakeZip(product.Contents("1.1.0")));
  const Archive from = Open(path_, ZIP_RDONLY);
  Archive to = Open(release, 0);
  for (int copy = 0; copy < copies; ++copy) {
    const fs::path dir = product.bundle().filename() / kPayloadDir / std::to_string(copy);
    for (zip_uint64_t index = 0; index < files_; ++index) {
      const fs::path name = dir / zip_get_name(from.get(), index, 0);
      zip_source_t* const entry = zip_source_zip(to.get(), from.get(), index, 0, 0, -1);
      if (zip_file_add(to.get(), name.c_str(), entry, 0) < 0) {
        throw std::runtime_error(zip_strerror(to.get()));
      }
    }
  }
  if (zip_close(to.release()) != 0) throw std::runtime_error("cannot write " + release.native());
}

}  // namespace bench
