// The page's files (preview/server/web/), built into the program: the server
// serves these and nothing else, so no request can reach another file.
#ifndef NAPSHEEN_PREVIEW_WEB_ASSETS_H
#define NAPSHEEN_PREVIEW_WEB_ASSETS_H

#include <cstddef>
#include <iterator>
#include <string>

namespace preview {

struct WebAsset {
    const char* path; // "/index.html"
    const char* content_type;
    const unsigned char* bytes;
    std::size_t size;
};

const WebAsset* web_assets_begin();
const WebAsset* web_assets_end();

// The file of this request path ("/" is "/index.html"); none for any other.
const WebAsset* web_asset(const std::string& path);

} // namespace preview

#endif
