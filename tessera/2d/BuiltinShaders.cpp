/*
 * GLSL sources for the built-in programs, together with a table giving each program's name, vertex
 * and fragment source, attribute bindings and attribute count. TE_MVPMatrix, TE_PMatrix and
 * TE_Texture0 are used without being declared in these sources, so whatever compiles them must
 * supply those declarations. Vertex and fragment shaders are paired by their varyings:
 * v_fragmentColor and v_texCoord, or v_color and v_texcoord for the disc shaders. The GL_ES blocks
 * add precision qualifiers only where the source is compiled as GLSL ES.
 */
#include "tessera/2d/BuiltinShaders.h"

namespace tessera {

namespace {

// Vertex shaders. Outputs: v_fragmentColor (lowp) and v_texCoord (mediump).

#define TE_VERTEX_OUTPUTS                  \
    "#ifdef GL_ES\n"                       \
    "varying lowp vec4 v_fragmentColor;\n" \
    "varying mediump vec2 v_texCoord;\n"   \
    "#else\n"                              \
    "varying vec4 v_fragmentColor;\n"      \
    "varying vec2 v_texCoord;\n"           \
    "#endif\n"

// Position through the model-view-projection matrix, colour and texture
// coordinate passed on.
const char* const kPositionTextureColorVertex =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n" TE_VERTEX_OUTPUTS
    "void main() {\n"
    "    gl_Position = TE_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// As above, for positions already in world coordinates: projection only.
const char* const kPositionTextureColorNoMVPVertex =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n" TE_VERTEX_OUTPUTS
    "void main() {\n"
    "    gl_Position = TE_PMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// Colour only, with no texture coordinate.
const char* const kPositionColorVertex =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "#ifdef GL_ES\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "#else\n"
    "varying vec4 v_fragmentColor;\n"
    "#endif\n"
    "void main() {\n"
    "    gl_Position = TE_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "}\n";

// Texture coordinate only, with no colour.
const char* const kPositionTextureVertex =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "#ifdef GL_ES\n"
    "varying mediump vec2 v_texCoord;\n"
    "#else\n"
    "varying vec2 v_texCoord;\n"
    "#endif\n"
    "void main() {\n"
    "    gl_Position = TE_MVPMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// Every vertex gets the same uniform colour and point size, so only a position attribute is bound.
const char* const kPositionUColorVertex =
    "attribute vec4 a_position;\n"
    "uniform vec4 u_color;\n"
    "uniform float u_pointSize;\n"
    "#ifdef GL_ES\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "#else\n"
    "varying vec4 v_fragmentColor;\n"
    "#endif\n"
    "void main() {\n"
    "    gl_Position = TE_MVPMatrix * a_position;\n"
    "    gl_PointSize = u_pointSize;\n"
    "    v_fragmentColor = u_color;\n"
    "}\n";

// Premultiplies the colour; the texture coordinate runs over the unit disc.
const char* const kPositionLengthTextureColorVertex =
    "#ifdef GL_ES\n"
    "attribute mediump vec4 a_position;\n"
    "attribute mediump vec2 a_texcoord;\n"
    "attribute mediump vec4 a_color;\n"
    "varying mediump vec4 v_color;\n"
    "varying mediump vec2 v_texcoord;\n"
    "#else\n"
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texcoord;\n"
    "attribute vec4 a_color;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texcoord;\n"
    "#endif\n"
    "void main() {\n"
    "    v_color = vec4(a_color.rgb * a_color.a, a_color.a);\n"
    "    v_texcoord = a_texcoord;\n"
    "    gl_Position = TE_MVPMatrix * a_position;\n"
    "}\n";

// Fragment shaders.

#define TE_FRAGMENT_PRECISION \
    "#ifdef GL_ES\n"          \
    "precision lowp float;\n" \
    "#endif\n"

// The inputs shared by the fragment shaders that take both a vertex colour and a texture
// coordinate.
#define TE_FRAGMENT_INPUTS                 \
    TE_FRAGMENT_PRECISION                  \
    "#ifdef GL_ES\n"                       \
    "varying lowp vec4 v_fragmentColor;\n" \
    "varying mediump vec2 v_texCoord;\n"   \
    "#else\n"                              \
    "varying vec4 v_fragmentColor;\n"      \
    "varying vec2 v_texCoord;\n"           \
    "#endif\n"                             \
    "uniform sampler2D TE_Texture0;\n"

// The texel is multiplied by the vertex colour.
const char* const kPositionTextureColorFragment = TE_FRAGMENT_INPUTS
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor * texture2D(TE_Texture0, v_texCoord);\n"
    "}\n";

// A texel whose alpha is at or below TE_alpha_value is discarded, so it writes neither colour nor
// depth.
const char* const kPositionTextureColorAlphaTestFragment = TE_FRAGMENT_INPUTS
    "uniform float TE_alpha_value;\n"
    "void main() {\n"
    "    vec4 texColor = texture2D(TE_Texture0, v_texCoord);\n"
    "    if (texColor.a <= TE_alpha_value) {\n"
    "        discard;\n"
    "    }\n"
    "    gl_FragColor = texColor * v_fragmentColor;\n"
    "}\n";

// Outputs the interpolated vertex colour unchanged.
const char* const kPositionColorFragment = TE_FRAGMENT_PRECISION
    "#ifdef GL_ES\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "#else\n"
    "varying vec4 v_fragmentColor;\n"
    "#endif\n"
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor;\n"
    "}\n";

// Outputs the texel unchanged.
const char* const kPositionTextureFragment = TE_FRAGMENT_PRECISION
    "#ifdef GL_ES\n"
    "varying mediump vec2 v_texCoord;\n"
    "#else\n"
    "varying vec2 v_texCoord;\n"
    "#endif\n"
    "uniform sampler2D TE_Texture0;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(TE_Texture0, v_texCoord);\n"
    "}\n";

// The texel is multiplied by one uniform colour rather than a colour per vertex.
const char* const kPositionTextureUColorFragment = TE_FRAGMENT_PRECISION
    "#ifdef GL_ES\n"
    "varying mediump vec2 v_texCoord;\n"
    "#else\n"
    "varying vec2 v_texCoord;\n"
    "#endif\n"
    "uniform sampler2D TE_Texture0;\n"
    "uniform vec4 u_color;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(TE_Texture0, v_texCoord) * u_color;\n"
    "}\n";

// Only the texture's alpha is read: the colour comes from the vertex, and its alpha is scaled by
// the texel's.
const char* const kPositionTextureA8ColorFragment = TE_FRAGMENT_INPUTS
    "void main() {\n"
    "    float alpha = texture2D(TE_Texture0, v_texCoord).a;\n"
    "    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * alpha);\n"
    "}\n";

// A filled disc: nothing outside the unit circle of texture coordinates.
const char* const kPositionLengthTextureColorFragment = TE_FRAGMENT_PRECISION
    "#ifdef GL_ES\n"
    "varying mediump vec4 v_color;\n"
    "varying mediump vec2 v_texcoord;\n"
    "#else\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texcoord;\n"
    "#endif\n"
    "void main() {\n"
    "    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));\n"
    "}\n";

// Distance-field text: the glyph's edge lies at 0.5, smoothed over 0.04 either side.
const char* const kLabelDistanceFieldNormalFragment = TE_FRAGMENT_INPUTS
    "uniform vec4 v_textColor;\n"
    "void main() {\n"
    "    float dist = texture2D(TE_Texture0, v_texCoord).a;\n"
    "    float alpha = smoothstep(0.46, 0.54, dist) * v_textColor.a;\n"
    "    gl_FragColor = v_fragmentColor * vec4(v_textColor.rgb, alpha);\n"
    "}\n";

// The glyph's colour blends into the effect colour outside the edge. mu is 0 until sqrt(dist)
// passes 0.5, that is dist 0.25, and rises to 1 at dist 1; the alpha is the larger of the edge
// alpha and mu.
const char* const kLabelDistanceFieldGlowFragment = TE_FRAGMENT_INPUTS
    "uniform vec4 v_effectColor;\n"
    "uniform vec4 v_textColor;\n"
    "void main() {\n"
    "    float dist = texture2D(TE_Texture0, v_texCoord).a;\n"
    "    float alpha = smoothstep(0.46, 0.54, dist);\n"
    "    float mu = smoothstep(0.5, 1.0, sqrt(dist));\n"
    "    vec4 color = v_effectColor * (1.0 - alpha) + v_textColor * alpha;\n"
    "    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);\n"
    "}\n";

// Text from an alpha-only glyph, tinted by the text colour and the vertex colour.
const char* const kLabelNormalFragment = TE_FRAGMENT_INPUTS
    "uniform vec4 v_textColor;\n"
    "void main() {\n"
    "    float alpha = texture2D(TE_Texture0, v_texCoord).a;\n"
    "    gl_FragColor = v_fragmentColor * vec4(v_textColor.rgb, v_textColor.a * alpha);\n"
    "}\n";

// The glyph in alpha, its outline in red.
const char* const kLabelOutlineFragment = TE_FRAGMENT_INPUTS
    "uniform vec4 v_effectColor;\n"
    "uniform vec4 v_textColor;\n"
    "void main() {\n"
    "    vec4 texel = texture2D(TE_Texture0, v_texCoord);\n"
    "    float fontAlpha = texel.a;\n"
    "    float outlineAlpha = texel.r;\n"
    "    if (outlineAlpha > 0.0) {\n"
    "        vec4 color = v_textColor * fontAlpha + v_effectColor * (1.0 - fontAlpha);\n"
    "        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);\n"
    "    } else {\n"
    "        discard;\n"
    "    }\n"
    "}\n";

#undef TE_VERTEX_OUTPUTS
#undef TE_FRAGMENT_PRECISION
#undef TE_FRAGMENT_INPUTS

// Each name matches an attribute in the vertex sources, and the number is the location it is bound
// to: position 0, colour 1, texture coordinate 2.
constexpr BuiltinShaderAttribute kPosition = {"a_position", 0};
constexpr BuiltinShaderAttribute kColor = {"a_color", 1};
constexpr BuiltinShaderAttribute kTexCoord = {"a_texCoord", 2};

}  // namespace

// Each entry's last field counts the bindings listed before it. The disc program binds its own
// lowercase a_texcoord to location 2 because its vertex shader spells the attribute that way.
const BuiltinShader kBuiltinShaders[kBuiltinShaderCount] = {
    {"ShaderPositionTextureColor",
     kPositionTextureColorVertex,
     kPositionTextureColorFragment,
     {kPosition, kColor, kTexCoord},
     3},
    {"ShaderPositionTextureColor_noMVP",
     kPositionTextureColorNoMVPVertex,
     kPositionTextureColorFragment,
     {kPosition, kColor, kTexCoord},
     3},
    {"ShaderPositionTextureColorAlphaTest",
     kPositionTextureColorVertex,
     kPositionTextureColorAlphaTestFragment,
     {kPosition, kColor, kTexCoord},
     3},
    {"ShaderPositionTextureColorAlphaTest_NoMV",
     kPositionTextureColorNoMVPVertex,
     kPositionTextureColorAlphaTestFragment,
     {kPosition, kColor, kTexCoord},
     3},
    {"ShaderPositionColor", kPositionColorVertex, kPositionColorFragment, {kPosition, kColor}, 2},
    {"ShaderPositionColor_noMVP",
     kPositionTextureColorNoMVPVertex,
     kPositionColorFragment,
     {kPosition, kColor},
     2},
    {"ShaderPositionTexture", kPositionTextureVertex, kPositionTextureFragment, {kPosition, kTexCoord}, 2},
    {"ShaderPositionTexture_uColor",
     kPositionTextureVertex,
     kPositionTextureUColorFragment,
     {kPosition, kTexCoord},
     2},
    {"ShaderPositionTextureA8Color",
     kPositionTextureColorVertex,
     kPositionTextureA8ColorFragment,
     {kPosition, kColor, kTexCoord},
     3},
    {"ShaderPosition_uColor", kPositionUColorVertex, kPositionColorFragment, {kPosition}, 1},
    {"ShaderPositionLengthTextureColor",
     kPositionLengthTextureColorVertex,
     kPositionLengthTextureColorFragment,
     {kPosition, kColor, {"a_texcoord", 2}},
     3},
    {"ShaderLabelDFNormal",
     kPositionTextureColorVertex,
     kLabelDistanceFieldNormalFragment,
     {kPosition, kColor, kTexCoord},
     3},
    {"ShaderLabelDFGlow",
     kPositionTextureColorVertex,
     kLabelDistanceFieldGlowFragment,
     {kPosition, kColor, kTexCoord},
     3},
    {"ShaderLabelNormal",
     kPositionTextureColorVertex,
     kLabelNormalFragment,
     {kPosition, kColor, kTexCoord},
     3},
    {"ShaderLabelOutline",
     kPositionTextureColorVertex,
     kLabelOutlineFragment,
     {kPosition, kColor, kTexCoord},
     3},
};

}  // namespace tessera
