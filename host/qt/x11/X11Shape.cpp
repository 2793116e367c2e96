/*
 * Gives a window the outline or input region drawn in a one-bit mask, or takes it away again,
 * through the X Shape extension. To set a shape, the mask's rows are repacked to the server's
 * layout, uploaded to a temporary pixmap and applied from there; a reset applies no pixmap. Both
 * paths need a live connection, a window and the extension.
 */
#include "host/qt/x11/X11Shape.h"

#include "host/qt/x11/X11Connection.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace tav {
namespace {

// xcb keeps the answer for each connection and owns it, so later calls cost no round trip and the
// pointer must not be freed.
bool shapeSupported(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shape_id);
    return ext && ext->present;
}

// The rows of the mask in the server's bitmap format: bit order and scanline
// padding come from the connection set-up (LSB first, 32-bit padding on every
// common server, which is what Format_MonoLSB already is).
std::vector<std::uint8_t> serverBitmap(const xcb_setup_t* setup, const QImage& mask, int& stride) {
    // The mask must come in as Format_MonoLSB: on an LSB-first server its rows are copied without
    // conversion.
    const QImage bits = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST
                            ? mask
                            : mask.convertToFormat(QImage::Format_Mono);
    const int padBits = std::max<int>(8, setup->bitmap_format_scanline_pad);
    // Rounds a row up to whole padding units, in bytes: 33 pixels at 32-bit padding take 2 units,
    // so 8 bytes, of which the copy below fills 5. The rest stay zero.
    stride = (mask.width() + padBits - 1) / padBits * (padBits / 8);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stride) * static_cast<std::size_t>(mask.height()));
    const int rowBytes = (mask.width() + 7) / 8;
    for (int y = 0; y < mask.height(); ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                    bits.constScanLine(y), static_cast<std::size_t>(rowBytes));
    return out;
}

// No pixmap gives the window its whole shape back.
void setShapes(xcb_connection_t* c, xcb_window_t window, xcb_pixmap_t pixmap, ShapeKinds kinds) {
    // Each test leaves out one kind, so a value that is neither Input nor Bounding sets both.
    if (kinds != ShapeKinds::Input)
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, pixmap);
    if (kinds != ShapeKinds::Bounding)
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, pixmap);
}

} // namespace

bool SetX11WindowShape(std::uint32_t window, const QImage& mask, ShapeKinds kinds) {
    xcb_connection_t* c = LiveX11Connection();
    if (!c || !window || mask.isNull() || !shapeSupported(c))
        return false;
    int stride = 0;
    const std::vector<std::uint8_t> data = serverBitmap(xcb_get_setup(c), mask, stride);

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 1, pixmap, window, static_cast<std::uint16_t>(mask.width()),
                      static_cast<std::uint16_t>(mask.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // A large mask goes in bands that each fit in one request.
    const std::size_t maxBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4 - 64;
    // The request limit counts 4-byte units, and 64 bytes are kept for the header. With a limit of
    // 65535 units and a stride of 480, 262076 bytes hold 545 rows, so 2160 rows go in bands of
    // 545, 545, 545 and 525. At least one row keeps the loop advancing.
    const int bandRows = std::max(1, static_cast<int>(maxBytes / static_cast<std::size_t>(stride)));
    for (int y = 0; y < mask.height(); y += bandRows) {
        const int rows = std::min(bandRows, mask.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(mask.width()),
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, 1,
                      static_cast<std::uint32_t>(rows * stride),
                      data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
    }
    setShapes(c, window, pixmap, kinds);
    // The pixmap can go at once: the server handles requests in order and has already made its
    // region from it.
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return true;
}

void ResetX11WindowShape(std::uint32_t window, ShapeKinds kinds) {
    xcb_connection_t* c = LiveX11Connection();
    if (!c || !window || !shapeSupported(c))
        return;
    setShapes(c, window, XCB_PIXMAP_NONE, kinds);
    xcb_flush(c);
}

} // namespace tav
