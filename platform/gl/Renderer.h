#pragma once
// Draws a display tree with GL into the window or an offscreen target.
//
// Everything becomes triangles in one vertex stream; a batch ends when the
// texture, its filtering or wrapping, the blend mode, the colour offset, the
// program or the clip changes. Each batch takes the simplest program that
// draws it exactly (the image alone, tinted, the vertex colour alone, with
// offsets); textures and targets hold B, G, R, A bytes where GL takes them.
// Colour is premultiplied in the framebuffer; readPixels gives straight-alpha
// 0xAARRGGBB. What is certain not to change the picture is not drawn: parts
// under an opaque image that covers them (or the whole target), images whose
// every pixel is clear, and the first parts of a frame that stay the same
// from frame to frame: the picture they leave is kept and put back (see
// FramePrefix.h). Scroll
// rectangles clip with the scissor when axis-aligned, with the stencil otherwise.
// Colour multipliers above 1 are clamped to 1 on screen. A container's blend
// mode applies to each of its children in turn (no group layer); see
// BlendMode.h for which modes are exact on screen.
//
// While a renderer exists, BitmapData.draw of a display object renders through it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/gl/FramePrefix.h"
#include "platform/gl/GL.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/RenderTarget.h"

namespace platform {

class BitmapData;
class Graphics;

class Renderer {
public:
    explicit Renderer(GLContext& context);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool ok() const { return program_ != 0; }

    // Draws root (with its own transform) over the whole target (null: the
    // window), first clearing to clearColor (0xAARRGGBB) when given. With
    // regions (whole target pixels, rows from the top) only the pixels inside
    // them change, each as the whole frame draws it (a window shown from its
    // back buffer may get new pixels up to a tile around them too).
    void render(DisplayObject& root, const RenderTarget* target = nullptr,
                std::optional<std::uint32_t> clearColor = 0xFF000000u, std::span<const Rectangle> regions = {});
    // Draws root with `matrix` in place of its own transform, alpha and colour
    // transform, and colorTransform over everything, into the bound framebuffer of
    // width x height, clipped to clip; nothing is cleared.
    void renderWith(DisplayObject& root, std::int32_t width, std::int32_t height, const Matrix& matrix,
                    const ColorTransform* colorTransform, const Rectangle* clip);
    // Pixels of the bound framebuffer as straight-alpha 0xAARRGGBB, rows from the top.
    std::vector<std::uint32_t> readPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;

    // Draws root into the texture of image (as renderWith), leaving the CPU pixels
    // to be read back when next used; false when the framebuffer cannot be made.
    bool drawIntoTexture(BitmapData& image, DisplayObject& root, const Matrix& matrix,
                         const ColorTransform* colorTransform, const Rectangle* clip);
    // Whether root, drawn in place of its own transform, alpha and colour
    // transform over a width x height target, covers it with opaque images.
    bool coversTarget(DisplayObject& root, std::int32_t width, std::int32_t height);
    // Reads an image's texture back as straight-alpha pixels, rows from the top.
    bool readTexture(const BitmapData& image, std::vector<std::uint32_t>& out);

    // Draw calls of the last render (batches), for tests and statistics.
    std::int32_t drawCalls() const { return drawCalls_; }

    // Large images drawn only where their pixels are not clear, by their cell
    // maps (on unless turned off; off draws every image whole, for tests and
    // benchmarks that compare the two).
    void setCellDrawing(bool on) { cellDrawing_ = on; }
    // Frames start from the kept picture of their first parts where those have
    // stayed the same (on unless turned off; off draws every part each frame
    // and leaves what is kept as it is, for tests and benchmarks that compare
    // the two).
    void setPrefixKeeping(bool on) { prefixKeeping_ = on; }
    // Parts of the last render that came from the kept picture (0: none).
    std::int32_t keptParts() const { return keptParts_; }
    // Boxes of the last part frame drawn with a clip of their own size (the
    // others are drawn out to whole tiles).
    std::int32_t tightBoxes() const { return tightBoxes_; }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;  // premultiplied multiplier
    };
    struct State {
        std::uint32_t texture = 0;
        std::int32_t filter = 0;
        std::int32_t wrap = 0;
        BlendMode blend = BlendMode::NORMAL;
        float offset[4] = {0, 0, 0, 0};
        bool opaque = false;  // drawn without blending
        std::uint8_t program = 0;
        bool operator==(const State& o) const {
            return texture == o.texture && filter == o.filter && wrap == o.wrap && blend == o.blend &&
                   opaque == o.opaque && program == o.program &&
                   offset[0] == o.offset[0] && offset[1] == o.offset[1] && offset[2] == o.offset[2] &&
                   offset[3] == o.offset[3];
        }
    };
    struct Clip {
        bool scissor;
        std::int32_t x0, y0, x1, y1;  // scissor box in target pixels (top-left origin)
        float quad[8];                // stencil outline
    };
    struct Ctx {
        Matrix matrix;
        float mult[4];  // straight r, g, b, a multipliers
        float offset[4];
        BlendMode blend;
    };

    void renderRegion(DisplayObject& root, const RenderTarget* target, std::optional<std::uint32_t> clearColor,
                      const Clip* region, std::int32_t width, std::int32_t height);
    void keepAround(std::uint32_t screen, const Clip& box, std::int32_t height, bool save, const Clip* saved = nullptr);
    void deleteReleasedTextures();
    void begin(std::int32_t width, std::int32_t height);
    void end();
    static Ctx nodeCtx(const DisplayObject& node, const Ctx& parent);
    struct CoverRect {
        float x0, y0, x1, y1;  // target pixels
        std::int32_t seq;      // the part that draws it
    };
    static CoverRect intersect(const CoverRect& a, const CoverRect& b);
    // The scroll rectangles around a part: their box in whole target pixels,
    // or an outline (rotated) that no box describes.
    struct ClipBox {
        bool outline = false;
        bool boxed = false;
        CoverRect box{0, 0, 0, 0, 0};
    };
    void forgetCover();
    void findCover(DisplayObject& node, const Ctx& parent, std::int32_t& seq, ClipBox clip, bool& hooks,
                   const Ctx* rootOverride = nullptr);
    void searchCover(DisplayObject& root, const Ctx& c, std::int32_t& seq, bool& hooks, bool keying,
                     const Ctx* rootOverride);
    void notePart(const DisplayObject& node, const Ctx& c, const ClipBox& clip);
    bool largePart(std::int32_t seq) const;
    bool sceneStartsAt(std::int32_t seq) const;
    void beginPart(std::int32_t seq);
    // Where the frame starts: from the kept picture of its first parts when
    // it holds them (inside region when given), and where a new one is taken;
    // true when it starts from it.
    bool startFromPrefix(DisplayObject& root, const Ctx& c, const Ctx* rootOverride, std::uint64_t frame,
                         const Clip* region, bool knownStart);
    void capturePrefix();
    void drawKept(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    void noteOccluder(const CoverRect& r);
    bool hiddenLater(std::int32_t seq, const Rectangle& box) const;
    bool outsideRegion(std::int32_t seq) const;
    bool partsInside(const Clip& box, const Clip& tiles) const;
    bool graphicsHidden(const Graphics& g, const Ctx& c, std::int32_t seq) const;
    bool opaqueRect(const BitmapData& bd, const Ctx& c, bool snap, CoverRect& out) const;
    void noteOpaqueBands(const BitmapData& bd, const Ctx& c, bool snap, const ClipBox& clip, std::int32_t seq);
    bool unionCoversTarget(const CoverRect* rects, std::size_t n) const;
    bool drawsOpaque(const BitmapData& bd, const Ctx& c) const;
    void drawNode(DisplayObject& node, const Ctx& parent, bool isRoot, const Ctx* rootOverride);
    void drawGraphics(const Graphics& g, const Ctx& c, bool smoothDefault);
    // The offset of nearest-sampled texture coordinates (see its definition).
    static void nearestBias(const BitmapData& bd, float& du, float& dv);
    void drawBitmap(const BitmapData& bd, const Ctx& c, bool smooth, bool snap, std::int32_t seq);
    bool drawInBands(const BitmapData& bd, const Ctx& c, const State& s, const Vertex* quad, std::int32_t seq);
    enum class Bands { Whole, Nothing, Drawn };
    Bands findBands(const BitmapData& bd, const Ctx& c, bool drawnOpaque, const float* corners, std::int32_t seq);
    bool coveredLater(std::int32_t seq, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const;
    void scissorTo(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    // Cuts a box of target pixels (top-left origin) to the target and the clip in force.
    void cutToClip(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const;
    void setState(const State& s);
    void flush();
    void applyBlend(BlendMode m);
    std::uint32_t textureFor(const BitmapData& bd, bool smooth, bool repeat);
    void pushClip(const Matrix& m, const Rectangle& r);
    void popClip();
    void applyScissor();
    void drawStencilQuad(const float* quad);
    // The framebuffer being drawn gets its stencil buffer only when a clip by
    // outline needs one, and loses it when the drawing ends.
    struct StencilHooks {
        std::function<bool()> attach;  // false when the driver refuses
        std::function<void()> detach;
    };
    static StencilHooks targetStencil(const RenderTarget* target);
    class StencilScope {
    public:
        StencilScope(Renderer& r, StencilHooks hooks);
        ~StencilScope();
        StencilScope(const StencilScope&) = delete;
        StencilScope& operator=(const StencilScope&) = delete;

    private:
        Renderer& r_;
        StencilHooks saved_;
        bool savedAttached_;
    };
    void needStencil();
    void copyFramebuffer(std::uint32_t from, std::uint32_t to, std::int32_t width, std::int32_t height);
    void restoreGLState();
    void endCapture();

    GLContext& context_;
    struct Program {
        std::uint32_t id = 0;
        std::int32_t uProj = -1, uTex = -1, uOffset = -1, uOne = -1;
    };
    // The image alone, tinted by the vertex colour, the vertex colour alone,
    // with colour offsets: the simplest one that draws a batch exactly.
    static constexpr std::uint8_t kPlainProgram = 0, kTintedProgram = 1, kFlatProgram = 2, kOffsetProgram = 3;
    static constexpr int kPrograms = 4;
    Program programs_[kPrograms];
    std::uint32_t program_ = 0;
    std::uint8_t currentProgram_ = 0;
    // Texture uploads: premultiplied bytes in this layout.
    std::uint32_t uploadFormat_ = 0x1908;  // GL_RGBA
    std::uint32_t uploadInternal_ = 0x1908;
    std::vector<Vertex> batchVertices_;
    bool stencilCleared_ = false;
    StencilHooks stencil_;
    bool stencilAttached_ = false;
    std::uint32_t vbo_ = 0;
    std::uint32_t white_ = 0;
    std::vector<Vertex> vertices_;
    State state_;
    bool stateValid_ = false;
    BlendMode glBlend_ = BlendMode::NORMAL;
    std::vector<Clip> clips_;
    std::int32_t stencilDepth_ = 0;
    std::int32_t width_ = 0, height_ = 0;
    std::int32_t drawCalls_ = 0;
    // Parts drawn so far in this render, and the first one not hidden.
    std::int32_t leafSeq_ = 0;
    std::int32_t coverSeq_ = 0;
    std::vector<CoverRect> coverRects_;
    static constexpr std::size_t kMaxOccluders = 8;
    std::vector<CoverRect> occluders_;
    bool hasMinMax_ = false;
    bool cellDrawing_ = true;
    // Kept pictures of the first parts: each part's key and the pixels it
    // covers, numbered as drawNode meets them (taken while keying_).
    bool prefixKeeping_ = true;
    bool keying_ = false;
    bool notingParts_ = false;
    std::vector<std::uint64_t> partKeys_;
    std::vector<std::int64_t> partAreas_;  // noted in every frame
    std::vector<CoverRect> partBoxes_;    // the target pixels each part's box covers
    std::vector<std::uint8_t> splits_;
    bool smoothDrawn_ = false;  // some part samples an image smoothed (see sceneStartsAt)
    std::int32_t callsSent_ = 0;  // draw calls sent to GL at the last scene start
    // Whether some subtree's opaque images cover the target (looked for while seekCover_).
    bool seekCover_ = false;
    bool anyCover_ = false;
    // Parts from horizon_ on hide nothing (a picture of the parts before it is taken).
    std::int32_t horizon_ = -1;
    std::int32_t captureAt_ = -1;
    bool framePlanned_ = false;
    FramePrefix::Plan plan_;
    std::int32_t internalDraws_ = 0;  // drawing into an image or a scratch target
    std::int32_t keptParts_ = 0;
    std::int32_t tightBoxes_ = 0;
    // The clip of the part frame being drawn, while its parts are drawn.
    const Clip* region_ = nullptr;
    // The box of a part frame as it changed, which may be its clip (else the
    // clip is the box out to whole tiles).
    const Clip* tightBox_ = nullptr;
    // What the cover search found for the first box of a part frame, for the
    // others.
    struct FrameSearch {
        bool done = false;
        std::int32_t coverSeq = 0;
        std::vector<CoverRect> occluders;
        bool hooks = false, outline = false, keying = false, seekCover = false, anyCover = false;
    };
    FrameSearch frameSearch_;
    // The pixels around the box to keep before the clip out to whole tiles
    // draws there, and whether they were.
    const Clip* aroundPending_ = nullptr;
    bool aroundSaved_ = false;
    // The box of a part frame that shows (its clip lies a tile further out).
    const Clip* shownBox_ = nullptr;
    // The boxes of a part frame that the kept picture is put back in before
    // the first is drawn, and whether it was.
    const std::vector<Clip>* restoreAll_ = nullptr;
    bool restoredAll_ = false;
    FramePrefix prefix_;
    // Software rasterisers work in square tiles from the first row in memory:
    // the top for the window, the bottom (in GL's rows) for framebuffers. A
    // scissor on tile edges leaves every pixel inside it as the whole draw has
    // it; tileRowOffset_ is where tile rows start, in target rows from the top.
    static constexpr std::int32_t kTile = 64;
    std::int32_t tileRowOffset_ = 0;
    struct Band {
        std::int32_t x0, y0, x1, y1;  // target pixels
        bool opaque;
    };
    std::vector<Band> bands_;  // tile-aligned: the scissors
    Band sure_{0, 0, 0, 0, false};  // the pixels the quad surely covers
    bool canBlit_ = false;
    bool toldNoWindowStencil_ = false;
    bool outlineClip_ = false;  // the frame being drawn clips by an outline
    std::unique_ptr<RenderTarget> windowProxy_;
    std::unique_ptr<RenderTarget> scratch_;
    std::unique_ptr<RenderTarget> around_;  // the pixels around a part, kept while it is drawn
    bool flipY_ = false;  // rows from the top in GL order (drawing into an image's texture)
    std::uint32_t imageFbo_ = 0;
    std::uint32_t imageStencil_ = 0;
    std::int32_t imageStencilW_ = 0, imageStencilH_ = 0;
    // The frame's own target, and the pass framebuffer that takes the frame
    // up to the first GL view.
    std::uint32_t screenFbo_ = 0;
    std::optional<FrameCapture> capture_;
};

}  // namespace platform
