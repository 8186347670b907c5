// Textures from the image files the flags name (--diffuse-texture,
// --sheen-texture, --normal-map): PNG or OpenEXR, told apart by their first
// bytes. Read as the flag is applied, so a bad file is refused before any
// work, and the stage and the material get the texels.
#ifndef NAPSHEEN_PREVIEW_TEXTURE_FILE_H
#define NAPSHEEN_PREVIEW_TEXTURE_FILE_H

#include <cstdint>
#include <memory>
#include <string>

#include "stage/texture.h"

namespace preview {

// The largest texture accepted, so that a wrong file fails at once instead
// of exhausting memory: 4096 texels a side (192 MiB of linear texels), and
// a file of at most 256 MiB.
inline constexpr int kMostTextureSide = 4096;
inline constexpr std::uintmax_t kMostTextureBytes = 256ull << 20;

// How a PNG's 8-bit codes become linear values: a colour texture's are sRGB
// (decoded with the sRGB curve), a normal map's are the numbers themselves
// (code / 255). An EXR holds linear values either way.
enum class PngCodes { srgb, linear };

// The linear value of an 8-bit sRGB code.
float srgb_code_to_linear(uint8_t code);

// The texture the file holds. Failure "FLAG: PATH ..." naming the problem:
// an empty path, missing, not a file, empty, larger than the caps, neither PNG nor OpenEXR,
// unreadable, or (EXR) a texel that is not a finite number. A file read
// before, unchanged since (same size and time), is not read again.
std::shared_ptr<const Texture> read_texture(const std::string& flag, const std::string& path, PngCodes codes);

} // namespace preview

#endif
