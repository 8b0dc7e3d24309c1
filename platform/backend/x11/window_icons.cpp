/*
 * Gathers the pixels for a window's icon property. X11Backend loads the themed PNGs once, at
 * construction, from the folder ShareDirOfProgram derives; each setIcon then merges the program's
 * own image into that list and flattens the result. The ascending order of kThemeSizes carries
 * through to the list, and IconSizesWith depends on it.
 */
#include "backend/x11/window_icons.h"

#include <cairo.h>

#include <optional>
#include <unistd.h>

namespace vx::x11 {
namespace {

constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// cairo gives premultiplied pixels; the window property wants them straight.
uint32_t Unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 0 || a == 255) {
        return a == 0 ? 0 : p;
    }
    // Adding a / 2 rounds to nearest: alpha 128 with a stored channel of 64 gives (16320 + 64) /
    // 128 = 128.
    auto channel = [&](int shift) { return ((((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

std::optional<IconImage> LoadPng(const std::string& path, int size) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    std::optional<IconImage> image;
    // A PNG without alpha loads in another format and is skipped, as is one whose real size
    // differs from its folder's.
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32 &&
        cairo_image_surface_get_width(png) == size && cairo_image_surface_get_height(png) == size) {
        cairo_surface_flush(png);
        image.emplace();
        image->width = image->height = size;
        const unsigned char* data = cairo_image_surface_get_data(png);
        int stride = cairo_image_surface_get_stride(png);
        for (int y = 0; y < size; ++y) {
            // The stride is in bytes and may exceed width * 4, so each row is found from the byte
            // pointer.
            auto row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < size; ++x) {
                image->argb.push_back(Unpremultiply(row[x]));
            }
        }
    }
    // A failed load also returns a surface object, so this runs on every path.
    cairo_surface_destroy(png);
    return image;
}

} // namespace

std::vector<IconImage> LoadThemedIcons(const std::string& shareDir, const std::string& appId) {
    std::vector<IconImage> images;
    for (int size : kThemeSizes) {
        std::string path = shareDir + "/icons/hicolor/" + std::to_string(size) + "x" +
                           std::to_string(size) + "/apps/" + appId + ".png";
        if (access(path.c_str(), R_OK) != 0) {
            continue;
        }
        if (std::optional<IconImage> image = LoadPng(path, size)) {
            images.push_back(std::move(*image));
        }
    }
    return images;
}

std::string ShareDirOfProgram() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return {};
    }
    // readlink writes no terminating NUL; the length has to come from n.
    std::string exe(buffer, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash) + "/../share";
}

std::vector<IconImage> IconSizesWith(const IconImage& own, const std::vector<IconImage>& themed) {
    std::vector<IconImage> images;
    bool ownPlaced = false;
    for (const IconImage& image : themed) {
        // The own icon goes in before the first themed width that reaches its own: 32 among 16,
        // 32, 48 gives 16, own, 48, the themed 32 being dropped below.
        if (!ownPlaced && image.width >= own.width) {
            images.push_back(own);
            ownPlaced = true;
        }
        if (image.width != own.width || image.height != own.height) {
            images.push_back(image);
        }
    }
    // Reached when the themed list is empty or all its widths are smaller.
    if (!ownPlaced) {
        images.push_back(own);
    }
    return images;
}

std::vector<uint32_t> IconProperty(const std::vector<IconImage>& images) {
    std::vector<uint32_t> data;
    for (const IconImage& image : images) {
        data.push_back(static_cast<uint32_t>(image.width));
        data.push_back(static_cast<uint32_t>(image.height));
        data.insert(data.end(), image.argb.begin(), image.argb.end());
    }
    return data;
}

} // namespace vx::x11
