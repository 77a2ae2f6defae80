// The gui extension hosted in this program over the stand-in processor, whose editor has a known
// shape: when it is offered, the sizes it gives and takes, the editor's own resizes on their way
// to the host, and the calls it refuses out of turn.

#include "formats/clap/ClapPlugin.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/StandInClapProduct.h"
#include "support/clap/StandInEditor.h"

#include <gtest/gtest.h>

#include <cstring>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::StandInEditor;

namespace
{
#if JUCE_WINDOWS
// Only the platform's native window API is accepted; the tests below rely on this.
constexpr const char* systemApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* systemApi = CLAP_WINDOW_API_X11;
#endif

using Size = std::pair<uint32_t, uint32_t>;
using Shape = StandInEditor::Shape;

/** The stand-in product, sharing this program's JUCE message thread. */
ClapProduct inProcess (std::optional<Shape> editorShape)
{
    auto product = tarnwell::clap::standInClapProduct (editorShape);
    // The processor and editor run on the JUCE message thread this test program already has.
    product.runsMessageThread = false;
    return product;
}

struct InProcessGui
{
    // Unless told otherwise, the editor keeps a fixed aspect ratio within size limits.
    explicit InProcessGui (std::optional<Shape> editorShape = Shape::fixedAspect) : product (inProcess (editorShape)) {}

    bool create() { return gui->create (plugin, systemApi, false); }

    // Returns null whenever no editor is open, which the refusal checks rely on.
    juce::AudioProcessorEditor* editor() const { return ClapPlugin::from (plugin).getProcessor()->getActiveEditor(); }

    std::optional<Size> size() const
    {
        Size result;
        // nullopt means get_size refused, for example before create or after destroy.
        return gui->get_size (plugin, &result.first, &result.second) ? std::optional<Size> (result) : std::nullopt;
    }

    std::optional<Size> adjusted (Size wanted) const
    {
        // wanted is a copy, so adjust_size rewrites only the local pair, and nullopt marks a
        // refusal.
        return gui->adjust_size (plugin, &wanted.first, &wanted.second) ? std::optional<Size> (wanted) : std::nullopt;
    }

    // Declaration order matters: the factory lambda in clap reads product, and plugin and gui are
    // read from clap, so each member must be built before the next.
    ClapProduct product;
    ClapHostedPlugin clap { [this] (const clap_host_t* host) { return ClapPlugin::create (product, host); } };
    const clap_plugin_t* plugin = clap.plugin();
    const clap_plugin_gui_t* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
};

Size editorSize (const juce::AudioProcessorEditor& editor)
{
    return { (uint32_t) editor.getWidth(), (uint32_t) editor.getHeight() };
}
} // namespace

TEST (ClapGui, IsOfferedExactlyWhenTheProcessorHasAnEditor)
{
    // The host's loop serves the editor's events through timers and descriptors on X11 only.
    const auto servedByTheHostsLoop = std::strcmp (systemApi, CLAP_WINDOW_API_X11) == 0;

    for (const bool withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "with an editor" : "without one");
        InProcessGui stand (withEditor ? std::optional<Shape> (Shape::fixedAspect) : std::nullopt);
        ASSERT_NE (stand.plugin, nullptr);
        EXPECT_EQ (stand.gui != nullptr, withEditor);
        // Timer and descriptor support are offered only together with the gui, and only on X11.
        EXPECT_EQ (stand.clap.extension<void> (CLAP_EXT_TIMER_SUPPORT) != nullptr, withEditor && servedByTheHostsLoop);
        EXPECT_EQ (stand.clap.extension<void> (CLAP_EXT_POSIX_FD_SUPPORT) != nullptr, withEditor && servedByTheHostsLoop);
    }
}

TEST (ClapGui, EmbedsInTheSystemsOwnWindowApiOnly)
{
    InProcessGui stand;
    ASSERT_NE (stand.gui, nullptr);

    struct Case { const char* api; bool floating; bool supported; };

    // Only the system API in embedded mode is accepted. Floating windows, foreign APIs, an empty
    // name and a null name are all refused.
    for (const auto& c : { Case { systemApi, false, true }, Case { systemApi, true, false },
                           Case { CLAP_WINDOW_API_X11, true, false }, Case { CLAP_WINDOW_API_COCOA, false, false },
                           Case { CLAP_WINDOW_API_WAYLAND, false, false }, Case { "", false, false },
                           Case { nullptr, false, false } })
    {
        SCOPED_TRACE (testing::Message() << (c.api != nullptr ? c.api : "no api") << (c.floating ? ", floating" : ""));
        EXPECT_EQ (stand.gui->is_api_supported (stand.plugin, c.api, c.floating), c.supported);

        if (! c.supported)
        {
            // An API that is refused must also fail create, not just the query.
            EXPECT_FALSE (stand.gui->create (stand.plugin, c.api, c.floating));
        }
    }

    // Both start at values the call must overwrite, so the checks prove get_preferred_api wrote
    // them.
    const char* preferred = nullptr;
    bool floating = true;
    ASSERT_TRUE (stand.gui->get_preferred_api (stand.plugin, &preferred, &floating));
    EXPECT_STREQ (preferred, systemApi);
    EXPECT_FALSE (floating);

    ASSERT_TRUE (stand.create());
    clap_window_t window {};
    window.api = systemApi;
    // An embedded editor has no transient window, so set_transient fails even after create.
    EXPECT_FALSE (stand.gui->set_transient (stand.plugin, &window));
    EXPECT_TRUE (stand.clap.threadViolations().empty());
}

TEST (ClapGui, GivesAndTakesTheSizesItsEditorAllows)
{
    InProcessGui stand;
    ASSERT_TRUE (stand.create());
    EXPECT_EQ (stand.size(), Size (StandInEditor::initialWidth, StandInEditor::initialHeight));
    EXPECT_TRUE (stand.gui->can_resize (stand.plugin));

    clap_gui_resize_hints_t hints {};
    ASSERT_TRUE (stand.gui->get_resize_hints (stand.plugin, &hints));
    EXPECT_TRUE (hints.can_resize_horizontally);
    EXPECT_TRUE (hints.can_resize_vertically);
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    EXPECT_EQ (hints.aspect_ratio_width, (uint32_t) StandInEditor::aspectWidth);
    EXPECT_EQ (hints.aspect_ratio_height, (uint32_t) StandInEditor::aspectHeight);

    // The closest size at 30:11, within 180 x 66 .. 720 x 264, that fits in the one asked for.
    struct Case { Size asked, taken; };

    // Worked cases: 600 × 100 is bound by its height, and 100 × 30 / 11 ≈ 272.7 is taken as 273.
    // 274 × 500 is bound by its width, and 274 × 11 / 30 ≈ 100.5 gives 100. Sizes below the
    // minimum, including 0 × 0, rise to 180 × 66. Sizes above the maximum, even near the uint32_t
    // limit, fall to 720 × 264.
    for (const auto& c : { Case { { 360, 132 }, { 360, 132 } }, Case { { 540, 198 }, { 540, 198 } },
                           Case { { 600, 100 }, { 273, 100 } }, Case { { 300, 250 }, { 300, 110 } },
                           Case { { 100, 10 }, { 180, 66 } },   Case { { 200, 60 }, { 180, 66 } },
                           Case { { 0, 0 }, { 180, 66 } },      Case { { 5000, 5000 }, { 720, 264 } },
                           Case { { 4000000000u, 4000000000u }, { 720, 264 } }, Case { { 274, 500 }, { 274, 100 } } })
    {
        SCOPED_TRACE (testing::Message() << c.asked.first << " x " << c.asked.second);
        const auto before = stand.size();
        EXPECT_EQ (stand.adjusted (c.asked), c.taken);
        // adjust_size only answers; the editor keeps its size.
        EXPECT_EQ (stand.size(), before) << "adjusting changes nothing";

        // What it gives, it takes as it is.
        EXPECT_TRUE (stand.gui->set_size (stand.plugin, c.taken.first, c.taken.second));
        EXPECT_EQ (stand.size(), c.taken);
    }

    // A size it can take is taken as it is; any other becomes the closest one, and the host hears
    // that it was not the one asked for.
    EXPECT_TRUE (stand.gui->set_size (stand.plugin, 540, 198));
    EXPECT_EQ (stand.size(), Size (540, 198));
    EXPECT_EQ (editorSize (*stand.editor()), Size (540, 198));

    // set_size returns false for a size it cannot take, yet still resizes the editor to the
    // closest size it can.
    EXPECT_FALSE (stand.gui->set_size (stand.plugin, 600, 100));
    EXPECT_EQ (stand.size(), Size (273, 100));
    EXPECT_EQ (editorSize (*stand.editor()), Size (273, 100));

    // Sizes set by the host are not sent back to it as resize requests.
    EXPECT_EQ (stand.clap.requests.resize.load(), 0) << "a size the host gave goes back to no host";
    EXPECT_TRUE (stand.clap.threadViolations().empty());
}

TEST (ClapGui, FollowsWhatEveryShapeOfEditorAllows)
{
    // An editor fixed at its size takes no other; one without limits takes any.
    struct Case
    {
        const char* name;
        Shape shape;
        bool resizable;
        Size asked, taken;
    };

    // Neither shape preserves an aspect ratio. The fixed editor keeps its initial 360 × 132 and
    // adjust_size refuses. The unlimited one takes any size, but at least 1 × 1.
    for (const auto& c : { Case { "fixed size", Shape::fixedSize, false, { 500, 400 }, { 360, 132 } },
                           Case { "any size", Shape::anySize, true, { 500, 400 }, { 500, 400 } },
                           Case { "any size, nothing asked", Shape::anySize, true, { 0, 0 }, { 1, 1 } } })
    {
        SCOPED_TRACE (c.name);
        InProcessGui stand (c.shape);
        ASSERT_TRUE (stand.create());
        EXPECT_EQ (stand.size(), Size (StandInEditor::initialWidth, StandInEditor::initialHeight));
        EXPECT_EQ (stand.gui->can_resize (stand.plugin), c.resizable);

        clap_gui_resize_hints_t hints {};
        ASSERT_TRUE (stand.gui->get_resize_hints (stand.plugin, &hints));
        EXPECT_EQ (hints.can_resize_horizontally, c.resizable);
        EXPECT_EQ (hints.can_resize_vertically, c.resizable);
        EXPECT_FALSE (hints.preserve_aspect_ratio);

        EXPECT_EQ (stand.adjusted (c.asked), c.resizable ? std::optional<Size> (c.taken) : std::nullopt);
        // set_size succeeds only when the asked size is taken unchanged.
        EXPECT_EQ (stand.gui->set_size (stand.plugin, c.asked.first, c.asked.second), c.asked == c.taken);
        EXPECT_EQ (stand.size(), c.taken);
        EXPECT_EQ (editorSize (*stand.editor()), c.taken);
    }
}

TEST (ClapGui, AsksTheHostToFollowTheEditorsOwnResizes)
{
    InProcessGui stand;
    ASSERT_TRUE (stand.create());
    auto& editor = *stand.editor();
    bool accept = true;
    // answerResize is the host's reply to each resize request, and accept lets the test switch it.
    stand.clap.answerResize = [&accept] (uint32_t, uint32_t) { return accept; };

    // As the editor's resize corner does.
    editor.setSize (540, 198);
    // A resize started by the editor becomes one request carrying the new size.
    EXPECT_EQ (stand.clap.requests.resize.load(), 1);
    EXPECT_EQ (stand.clap.requests.resizeWidth.load(), 540u);
    EXPECT_EQ (stand.clap.requests.resizeHeight.load(), 198u);
    EXPECT_EQ (stand.size(), Size (540, 198));

    // A host that refuses keeps the window as it is, and the editor goes back to it.
    accept = false;
    editor.setSize (720, 264);
    EXPECT_EQ (stand.clap.requests.resize.load(), 2);
    EXPECT_EQ (stand.clap.requests.resizeWidth.load(), 720u);
    // After a refusal, the reported size and the editor both return to the last accepted size.
    EXPECT_EQ (stand.size(), Size (540, 198));
    EXPECT_EQ (editorSize (editor), Size (540, 198));

    // The host's own sizes are no request.
    accept = true;
    EXPECT_TRUE (stand.gui->set_size (stand.plugin, 360, 132));
    EXPECT_EQ (stand.clap.requests.resize.load(), 2);
    EXPECT_TRUE (stand.clap.threadViolations().empty());
}

TEST (ClapGui, FollowsTheEditorWhereTheHostHasNoGuiOfItsOwn)
{
    InProcessGui stand;
    // With no host gui extension, nothing can be asked of the host, so the plug-in's size just
    // follows the editor.
    stand.clap.offers.gui = false;
    ASSERT_TRUE (stand.create());

    stand.editor()->setSize (540, 198);
    EXPECT_EQ (stand.size(), Size (540, 198));
    EXPECT_EQ (stand.clap.requests.resize.load(), 0);
}

TEST (ClapGui, RefusesCallsOutOfTurnAndOpensAgainAfterDestroy)
{
    InProcessGui stand;
    const auto* gui = stand.gui;
    const auto* plugin = stand.plugin;
    clap_window_t window {};
    window.api = systemApi;
    window.uptr = 1;

    // Every call that needs an open editor fails, and no editor exists.
    const auto refusesEverySizeCall = [&]
    {
        uint32_t width = 300, height = 110;
        clap_gui_resize_hints_t hints {};
        EXPECT_FALSE (gui->get_size (plugin, &width, &height));
        EXPECT_FALSE (gui->can_resize (plugin));
        EXPECT_FALSE (gui->get_resize_hints (plugin, &hints));
        EXPECT_FALSE (gui->adjust_size (plugin, &width, &height));
        EXPECT_FALSE (gui->set_size (plugin, width, height));
        EXPECT_FALSE (gui->set_parent (plugin, &window));
        EXPECT_FALSE (gui->show (plugin));
        EXPECT_FALSE (gui->hide (plugin));
        EXPECT_EQ (stand.editor(), nullptr);
    };

    refusesEverySizeCall();
    // Destroying without an editor is tolerated, as is the second destroy in each round.
    gui->destroy (plugin);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (stand.create());
        // Only one editor may exist at a time, so a second create is refused.
        EXPECT_FALSE (stand.create()) << "one editor at a time";
        ASSERT_NE (stand.editor(), nullptr);
        EXPECT_EQ (stand.size(), Size (StandInEditor::initialWidth, StandInEditor::initialHeight));

        clap_window_t otherApi {};
        // Picks whichever of two APIs is not the system's, so set_parent sees a mismatch.
        otherApi.api = std::strcmp (systemApi, CLAP_WINDOW_API_X11) == 0 ? CLAP_WINDOW_API_WIN32 : CLAP_WINDOW_API_X11;
        otherApi.uptr = 1;
        EXPECT_FALSE (gui->set_parent (plugin, &otherApi));
        window.uptr = 0;
        EXPECT_FALSE (gui->set_parent (plugin, &window)) << "no window";
        window.uptr = 1;
        EXPECT_TRUE (gui->show (plugin));
        EXPECT_TRUE (gui->hide (plugin));

        gui->destroy (plugin);
        refusesEverySizeCall();
        gui->destroy (plugin);
    }

    // A host may destroy the plug-in with its editor still open.
    ASSERT_TRUE (stand.create());
    EXPECT_TRUE (stand.clap.threadViolations().empty());
}
