/*
 * Packs ELF files found on this machine into one zip by running `zip`, then fills releases from it
 * through libzip. The constructor gathers files in batches and passes them to Add, which grows the
 * archive and counts what went in. WriteRelease relies on that count, files_, as the number of
 * entries to copy.
 */
#include "bench/sample_archive.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "tests/support/subprocess.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// With zip_discard as the deleter, an exception drops pending changes instead of writing them.
Archive Open(const fs::path& path, int flags) {
  Archive archive(zip_open(path.c_str(), flags, nullptr), zip_discard);
  if (!archive) throw std::runtime_error("cannot open " + path.native());
  return archive;
}

bool IsBinary(const fs::directory_entry& entry) {
  if (entry.is_symlink() || !entry.is_regular_file()) return false;
  std::string magic(4, '\0');
  // A file under four bytes leaves NULs in `magic`, so it does not match.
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

SampleArchive::SampleArchive(fs::path path, size_t size, size_t largest) : path_(std::move(path)) {
  // How well they deflate is not known beforehand, so they are added a batch at a time.
  const uintmax_t batch_size = size / 8;
  std::vector<std::string> batch;
  uintmax_t gathered = 0;
  for (const fs::path& binary : Binaries()) {
    const uintmax_t binary_size = fs::file_size(binary);
    if (binary_size > std::min<uintmax_t>(batch_size, largest)) continue;
    batch.push_back(binary);
    gathered += binary_size;
    // No file exceeds batch_size, so a batch stays below twice that: for 100 MiB, batches of 12.5
    // to 25 MiB.
    if (gathered < batch_size) continue;

    Add(std::exchange(batch, {}), std::exchange(gathered, 0));
    if (fs::file_size(path_) >= size) return;
  }
  if (!batch.empty()) Add(std::move(batch), gathered);
}

void SampleArchive::Add(std::vector<std::string> binaries, uintmax_t size) {
  files_ += binaries.size();
  bytes_ += size;
  // --no-wild makes zip take a name such as /usr/bin/[ literally.
  binaries.insert(binaries.begin(), {"--quiet", "--grow", "--no-wild", path_});
  if (test::Subprocess({.name = "zip", .args = std::move(binaries)}).Wait() != 0) {
    throw std::runtime_error("zip failed");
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
      // zip stores names without the leading slash; an absolute name would replace `dir` here.
      const fs::path name = dir / zip_get_name(from.get(), index, 0);
      zip_source_t* const entry = zip_source_zip(to.get(), from.get(), index, 0, 0, -1);
      if (zip_file_add(to.get(), name.c_str(), entry, 0) < 0) {
        throw std::runtime_error(zip_strerror(to.get()));
      }
    }
  }
  // The entries are read only now, so `from` must still be open. A successful zip_close frees the
  // handle, hence release().
  if (zip_close(to.release()) != 0) throw std::runtime_error("cannot write " + release.native());
}

}  // namespace bench
