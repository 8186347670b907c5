#include "stage/normal_map.h"

namespace preview {

Vec3 mapped_normal(const TexelImage& map, float strength, const Hit& hit, const UvFrame& frame)
{
    const Rgb texel = texture_lookup(map, hit.uv);
    const float x = (2.0f * texel.r - 1.0f) * strength, y = (2.0f * texel.g - 1.0f) * strength;
    const float z = 2.0f * texel.b - 1.0f;
    if ((x == 0.0f && y == 0.0f) || !(z > 0.0f))
        return hit.normal;
    const Vec3 n = hit.normal;
    const Vec3 along_u = frame.du - n * dot(n, frame.du);
    const float u_length = length(along_u);
    if (!(u_length > 1e-4f * length(frame.du))) // no frame, or u runs along the normal
        return hit.normal;
    const Vec3 tangent = along_u * (1.0f / u_length);
    // Up the texture on the side the coordinates run; seen from behind (the
    // normal turned to the ray) the texture is mirrored, and so is the tilt.
    Vec3 bitangent = cross(n, tangent);
    if (dot(bitangent, frame.dv) < 0.0f)
        bitangent = -bitangent;
    const Vec3 bent = normalized(tangent * x + bitangent * y + n * z);
    return dot(bent, hit.geometric) > 0.0f ? bent : hit.normal;
}

} // namespace preview
