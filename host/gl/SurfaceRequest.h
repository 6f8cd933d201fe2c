#pragma once

namespace host {

enum class ColourFormat {
    RGB565,
    RGBA8,
};

// The drawable a view asks for: its size in pixels and its buffers.
struct SurfaceRequest {
    int width = 0;
    int height = 0;
    ColourFormat colour = ColourFormat::RGB565;
    // 24-bit depth with 8-bit stencil.
    bool depthStencil = true;
    // Whether a frame's pixels must survive its present; a hint only.
    bool retainedBacking = false;
};

}  // namespace host
