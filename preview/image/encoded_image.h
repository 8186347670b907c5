// An image encoded as the command line writes it (the same writers, the same
// embedded text), into memory: the server writes no file.
#ifndef NAPSHEEN_PREVIEW_ENCODED_IMAGE_H
#define NAPSHEEN_PREVIEW_ENCODED_IMAGE_H

#include <string>

#include "image/image_files.h"

namespace preview {

// The bytes of the image's file in this format. Failure naming the cause
// when it cannot be encoded.
std::string encoded_image(const Image& image, ImageFormat format, const ImageText& text,
                          PngCompression compression = PngCompression::smallest);

} // namespace preview

#endif
