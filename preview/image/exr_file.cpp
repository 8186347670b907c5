// EXR files: linear 32-bit float (or half), ZIP-compressed. R, G, B are the
// picture and A is 1, since the picture covers the frame; the cloth alone is
// a layer of its own, premultiplied by its coverage, as compositors expect.
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImfStandardAttributes.h>
#include <ImfStdIO.h>
#include <ImfStringAttribute.h>
#include <half.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "image/image_files.h"

namespace preview {

namespace {

// Stored as the header comment of images with a cloth layer; kPlainComment is used for those
// without one.
const char* const kPictureComment =
    "Linear, scene-referred. R, G, B: the picture as rendered (the cloth, the ground and the sky); A is 1, the "
    "picture covers the frame. cloth.R, cloth.G, cloth.B: the cloth alone, premultiplied by its coverage of each "
    "pixel, cloth.A: composite the cloth layer over a plate.";
const char* const kPlainComment = "Linear. R, G, B: colour; A: alpha.";

// One channel of a file: where its first value lies, and the floats from one
// pixel to the next and from one row to the next.
struct ChannelSource {
    const char* name;
    // Pointer to this channel's value for the top-left pixel.
    const float* first;
    // Distances in floats: `step` between neighbouring pixels, `row` between row starts; a `row`
    // of 0 makes every row read the same values.
    std::size_t step, row;
};

// `ones` holds a row of 1s, repeated for every row of an opaque alpha.
std::vector<ChannelSource> channels_of(const Image& image, const std::vector<float>& ones)
{
    const std::size_t width = static_cast<std::size_t>(image.width);
    const float* rgba = image.pixels.data();
    // With no cloth layer, the four channels come straight from the interleaved RGBA, and A is the
    // image's own alpha.
    if (image.cloth.empty())
        return {{"R", rgba, 4, 4 * width}, {"G", rgba + 1, 4, 4 * width}, {"B", rgba + 2, 4, 4 * width},
                {"A", rgba + 3, 4, 4 * width}};
    const float* cloth = image.cloth.data();
    // With a layer, A reads `ones` with row 0, so every pixel is 1, and the image's alpha becomes
    // cloth.A. For width 640, R has step 4 and row 2560, and cloth.R has step 3 and row 1920.
    return {{"R", rgba, 4, 4 * width},          {"G", rgba + 1, 4, 4 * width},
            {"B", rgba + 2, 4, 4 * width},      {"A", ones.data(), 1, 0},
            {"cloth.R", cloth, 3, 3 * width},     {"cloth.G", cloth + 1, 3, 3 * width},
            {"cloth.B", cloth + 2, 3, 3 * width}, {"cloth.A", rgba + 3, 4, 4 * width}};
}

// OpenEXR addresses pixels in bytes.
template <class T>
char* bytes(T* values)
{
    return static_cast<char*>(static_cast<void*>(values));
}

// Writes to a descriptor, so that a failed write names its cause (ENOSPC).
class DescriptorStream : public Imf::OStream {
public:
    explicit DescriptorStream(int descriptor) : Imf::OStream("output"), descriptor_(descriptor) {}

    void write(const char c[], int n) override
    {
        std::size_t left = static_cast<std::size_t>(n);
        while (left > 0) {
            // A write may take fewer bytes than asked, so the loop advances by what was written;
            // an EINTR retries the same bytes.
            const ssize_t written = ::write(descriptor_, c, left);
            if (written < 0 && errno == EINTR)
                continue;
            // A zero-byte write with bytes left is reported as EIO, so the loop cannot spin
            // forever.
            if (written <= 0)
                throw std::system_error(written < 0 ? errno : EIO, std::generic_category());
            c += written;
            left -= static_cast<std::size_t>(written);
            // position_ counts the bytes written since it was set, so tellp answers without a
            // system call; it starts at 0, which matches a freshly opened or created descriptor.
            position_ += static_cast<uint64_t>(written);
        }
    }
    uint64_t tellp() override { return position_; }
    void seekp(uint64_t position) override
    {
        // A seek moves the descriptor and position_ together, so later writes and tellp agree.
        if (lseek(descriptor_, static_cast<off_t>(position), SEEK_SET) < 0)
            throw std::system_error(errno, std::generic_category());
        position_ = position;
    }

private:
    int descriptor_;
    uint64_t position_ = 0;
};

void write_channels(Imf::OStream& stream, const Image& image, const ImageText& text, ExrPrecision precision)
{
    // One pixel type for every channel, so a half file stores all channels, cloth ones included,
    // as 16-bit floats.
    const Imf::PixelType type = precision == ExrPrecision::half ? Imf::HALF : Imf::FLOAT;
    // A single row of width 1s; the A channel's row stride of 0 reuses it for every row.
    const std::vector<float> ones(static_cast<std::size_t>(image.width), 1.0f);
    const std::vector<ChannelSource> channels = channels_of(image, ones);
    Imf::Header header(image.width, image.height);
    header.compression() = Imf::ZIP_COMPRESSION;
    Imf::addComments(header, image.cloth.empty() ? kPlainComment : kPictureComment);
    // Each text pair becomes a string attribute under its own name, which read_exr_text reads
    // back.
    for (const auto& [key, value] : text)
        header.insert(key, Imf::StringAttribute(value));
    for (const ChannelSource& channel : channels)
        header.channels().insert(channel.name, Imf::Channel(type));

    const std::size_t width = static_cast<std::size_t>(image.width);
    const std::size_t pixels = width * static_cast<std::size_t>(image.height);
    Imf::FrameBuffer buffer;
    // Half channels are written from buffers of their own type: OpenEXR converts only when reading.
    std::vector<std::vector<half>> halves(type == Imf::HALF ? channels.size() : 0, std::vector<half>(pixels));
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const ChannelSource& channel = channels[c];
        if (type == Imf::HALF) {
            for (std::size_t i = 0; i < pixels; ++i)
                halves[c][i] = channel.first[i / width * channel.row + i % width * channel.step];
            buffer.insert(channel.name, Imf::Slice(type, bytes(halves[c].data()), sizeof(half), sizeof(half) * width));
        } else {
            // Float channels are written in place from the image through their own strides; the
            // const_cast is needed only because Slice takes a non-const pointer.
            buffer.insert(channel.name, Imf::Slice(type, bytes(const_cast<float*>(channel.first)),
                                                   channel.step * sizeof(float), channel.row * sizeof(float)));
        }
    }
    Imf::OutputFile file(stream, header);
    file.setFrameBuffer(buffer);
    // Writes all of the image's rows in one call.
    file.writePixels(image.height);
}

// A slice over the channel `offset` of pixels `stride` floats apart, addressed
// (as OpenEXR addresses them) by data-window coordinates.
Imf::Slice read_slice(float* first, std::size_t stride, int width, const Imath::V2i& origin, double fill)
{
    // The base is moved back by the data window's origin so that the library's coordinate (min.x,
    // min.y) lands on `first`. For origin (10, 5), stride 4 and width 100, a pixel is 16 bytes and
    // a row 1600, so base = first - 160 - 8000 bytes.
    const std::size_t pixel = stride * sizeof(float);
    const std::size_t row = pixel * static_cast<std::size_t>(width);
    char* base = bytes(first) - static_cast<std::ptrdiff_t>(origin.x) * static_cast<std::ptrdiff_t>(pixel) -
                 static_cast<std::ptrdiff_t>(origin.y) * static_cast<std::ptrdiff_t>(row);
    // Sampling is 1 in both directions, and `fill` is written wherever the file lacks the channel.
    return Imf::Slice(Imf::FLOAT, base, pixel, row, 1, 1, fill);
}

} // namespace

void write_exr(int descriptor, const Image& image, const ImageText& text, ExrPrecision precision)
{
    DescriptorStream stream(descriptor);
    write_channels(stream, image, text, precision);
}

void write_exr(const std::string& path, const Image& image, ExrPrecision precision)
{
    Imf::StdOFStream stream(path.c_str());
    write_channels(stream, image, {}, precision);
}

Image read_exr(const std::string& path)
{
    Imf::InputFile file(path.c_str());
    const Imath::Box2i window = file.header().dataWindow();
    // Data-window bounds are inclusive, hence the +1: a window from 0 to 639 is 640 pixels wide.
    Image image(window.max.x - window.min.x + 1, window.max.y - window.min.y + 1);
    // The presence of cloth.A decides the layout: in a layered file A is all 1s, so the coverage
    // must come from cloth.A.
    const bool layered = file.header().channels().findChannel("cloth.A") != nullptr;
    Imf::FrameBuffer buffer;
    float* rgba = image.pixels.data();
    buffer.insert("R", read_slice(rgba, 4, image.width, window.min, 0.0));
    buffer.insert("G", read_slice(rgba + 1, 4, image.width, window.min, 0.0));
    buffer.insert("B", read_slice(rgba + 2, 4, image.width, window.min, 0.0));
    // Filled with 1 when the channel is missing, so a file with no alpha reads as fully covered.
    buffer.insert(layered ? "cloth.A" : "A", read_slice(rgba + 3, 4, image.width, window.min, 1.0));
    if (layered) {
        // The layer has to be allocated before cloth.data() is taken, because it is empty until
        // then.
        image.add_cloth_layer();
        float* cloth = image.cloth.data();
        buffer.insert("cloth.R", read_slice(cloth, 3, image.width, window.min, 0.0));
        buffer.insert("cloth.G", read_slice(cloth + 1, 3, image.width, window.min, 0.0));
        buffer.insert("cloth.B", read_slice(cloth + 2, 3, image.width, window.min, 0.0));
    }
    file.setFrameBuffer(buffer);
    file.readPixels(window.min.y, window.max.y);
    return image;
}

std::vector<float> read_exr_channel(const std::string& path, const std::string& channel)
{
    Imf::InputFile file(path.c_str());
    // A missing channel returns empty before any pixels are read.
    if (file.header().channels().findChannel(channel) == nullptr)
        return {};
    const Imath::Box2i window = file.header().dataWindow();
    const int width = window.max.x - window.min.x + 1;
    const int height = window.max.y - window.min.y + 1;
    std::vector<float> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    Imf::FrameBuffer buffer;
    buffer.insert(channel, read_slice(values.data(), 1, width, window.min, 0.0));
    file.setFrameBuffer(buffer);
    file.readPixels(window.min.y, window.max.y);
    return values;
}

ImageText read_exr_text(const std::string& path)
{
    const Imf::InputFile file(path.c_str());
    ImageText text;
    for (auto attribute = file.header().begin(); attribute != file.header().end(); ++attribute)
        if (const auto* string = dynamic_cast<const Imf::StringAttribute*>(&attribute.attribute()))
            text.emplace_back(attribute.name(), string->value());
    return text;
}

} // namespace preview
