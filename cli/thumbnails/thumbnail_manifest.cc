/*
 * Stores the manifest as text: kHeader on the first line, then one line per file with its escaped
 * name and stamp separated by a tab. Escaping turns control bytes, '%' and DEL into %XX, so no
 * field holds a tab or newline. WriteManifest writes a ".new" file and renames it over the
 * manifest, so a reader finds either the old one or the new one whole.
 */
#include "thumbnail_manifest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace lumenfold::thumbs {
namespace {

constexpr char kHeader[] = "lumenfold thumbnails 1";

bool NeedsEscape(unsigned char byte) { return byte < 0x20 || byte == '%' || byte == 0x7F; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EscapeField(const std::string& field) {
  std::string out;
  for (const char c : field) {
    const auto byte = static_cast<unsigned char>(c);
    if (!NeedsEscape(byte)) {
      out += c;
      continue;
    }
    char hex[4];
    // A tab becomes "%09" and a percent sign "%25"; the four bytes hold those three characters and
    // the terminating NUL.
    std::snprintf(hex, sizeof hex, "%%%02X", byte);
    out += hex;
  }
  return out;
}

std::string UnescapeField(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A '%' without two hex digits after it, as at the end of "50%", is kept as it is.
    if (field[i] == '%' && i + 2 < field.size() && HexValue(field[i + 1]) >= 0 &&
        HexValue(field[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(field[i + 1]) * 16 + HexValue(field[i + 2]));
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

Manifest ReadManifest(const std::string& folder) {
  Manifest manifest;
  std::ifstream in(folder + kManifestName, std::ios::binary);
  std::string line;
  // A missing file or a different first line gives an empty manifest, as if nothing had been made.
  if (!std::getline(in, line) || line != kHeader) return manifest;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // Lines without a tab are skipped above; a name seen twice keeps its last stamp.
    manifest[UnescapeField(line.substr(0, tab))] = UnescapeField(line.substr(tab + 1));
  }
  return manifest;
}

bool WriteManifest(const std::string& folder, const Manifest& manifest, std::string* reason) {
  const std::string path = folder + kManifestName;
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << kHeader << '\n';
    for (const auto& [file, stamp] : manifest)
      out << EscapeField(file) << '\t' << EscapeField(stamp) << '\n';
    out.flush();
    if (!out) {
      *reason = std::strerror(errno);
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    *reason = std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace lumenfold::thumbs
