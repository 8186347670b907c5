/*
 * Looks up a request path in the built-in asset table by linear scan, with "/" read as
 * "/index.html".
 */
#include "server/web_assets.h"

namespace preview {

const WebAsset* web_asset(const std::string& path)
{
    const std::string wanted = path == "/" ? "/index.html" : path;
    for (const WebAsset* asset = web_assets_begin(); asset != web_assets_end(); ++asset)
        if (wanted == asset->path)
            return asset;
    return nullptr;
}

} // namespace preview
