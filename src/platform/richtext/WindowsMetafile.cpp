#include "platform/richtext/WindowsMetafile.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>
// The picture libwmf draws into (its own copy of gd) is the caller's to free; its library keeps the gd
// functions to itself, so it is freed here as gd frees it.
#include <libwmf/gd/gd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace jornix {
namespace {

struct ApiDestroy
{
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

struct ImageFree
{
    void operator()(gdImage* image) const
    {
        if (image->pixels) {
            for (int row = 0; row < image->sy; ++row)
                std::free(image->pixels[row]);
            std::free(image->pixels);
        }
        std::free(image->tpixels);
        std::free(image->_tpixels);
        std::free(image->polyInts);
        std::free(image->style);
        std::free(image);
    }
};

// A metafile as RTF keeps it has no placeable header; libwmf sizes such a one from its own records.
constexpr quint32 PlaceableKey = 0x9AC6CDD7;

} // namespace

QImage DrawWindowsMetafile(QByteArrayView bytes, QSize size)
{
    if (size.isEmpty() || size.width() > 4000 || size.height() > 4000 || bytes.size() < 18 ||
        bytes.size() > 64 * 1024 * 1024)
        return {};
    quint32 key = 0;
    std::memcpy(&key, bytes.data(), 4);
    // The standard header: type 1 or 2, header size 9 words.
    if (key != PlaceableKey && !((bytes[0] == 1 || bytes[0] == 2) && bytes[1] == 0 && bytes[2] == 9))
        return {};

    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    wmfAPI* raw = nullptr;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&raw, flags, &options) != wmf_E_None) {
        if (raw)
            wmf_api_destroy(raw);
        return {};
    }
    const std::unique_ptr<wmfAPI, ApiDestroy> api(raw);
    // libwmf reads from the memory given and never writes to it.
    QByteArray copy(bytes.data(), bytes.size());
    if (wmf_mem_open(api.get(), reinterpret_cast<unsigned char*>(copy.data()), long(copy.size())) !=
        wmf_E_None)
        return {};
    wmfD_Rect box{};
    if (wmf_scan(api.get(), 0, &box) != wmf_E_None || !(box.BR.x > box.TL.x) || !(box.BR.y > box.TL.y))
        return {};
    wmf_gd_t* device = WMF_GD_GetData(api.get());
    device->type = wmf_gd_image;
    device->bbox = box;
    device->width = unsigned(size.width());
    device->height = unsigned(size.height());
    const wmf_error_t played = wmf_play(api.get(), 0, &box);
    const std::unique_ptr<gdImage, ImageFree> drawn(static_cast<gdImage*>(device->gd_image));
    if (played != wmf_E_None || !drawn)
        return {};
    const int* pixels = wmf_gd_image_pixels(drawn.get());
    if (!pixels)
        return {};
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // gd keeps 7 bits of transparency above the colour, 0 opaque.
            const quint32 pixel = quint32(pixels[y * size.width() + x]);
            const int alpha = 255 - int((pixel >> 24) & 0x7F) * 255 / 127;
            line[x] = qRgba(int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF), alpha);
        }
    }
    return image;
}

} // namespace jornix
