// The editor of a built CLAP module inside a real X11 window of the test host's, under the
// display the tests run with: embedded, drawn, resized by the host and by its own corner, hidden,
// shown and closed, several times over, while the audio thread keeps processing. The module's
// JUCE events come only through the host's loop here, as they would inside a host.

#include "support/RealInput.h"
#include "support/clap/ClapHostedPlugin.h"
#include "support/clap/ClapLibrary.h"
#include "support/clap/ClapParentWindow.h"
#include "support/clap/StandInEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

using tarnwell::clap::ClapHostedPlugin;
using tarnwell::clap::ClapLibrary;
using tarnwell::clap::ClapParentWindow;
using tarnwell::clap::StandInEditor;

namespace
{
// Generous: CI is a loaded two-core machine, and every wait ends as soon as its condition holds.
constexpr int patienceMs = 20000;

struct Module
{
    const char* name;
    const char* path;
    const char* pluginId;
    // The stand-in's editor paints known colours and its processor halves the signal.
    bool isStandIn;
};

const Module modules[] {
    { "the stand-in module", TARNWELL_CLAP_STANDIN_PATH, "com.Velmora.StandIn", true },
    { "the product's module", TARNWELL_CLAP_PATH, "com.Velmora.Tarnwell", false },
};

using Size = std::pair<uint32_t, uint32_t>;

/** One instance of a built module with its editor's extension, processing on an audio thread of
    its own from start to end, as a host keeps playing while its windows come and go. */
struct PlayingModule
{
    explicit PlayingModule (const Module& m) : module (m), library (m.path)
    {
        if (library.factory() == nullptr)
            return;

        clap = std::make_unique<ClapHostedPlugin> (*library.factory(), m.pluginId);

        if (clap->plugin() == nullptr || ! clap->activate (48000.0, blockSize))
            return;

        gui = clap->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        audio = std::thread ([this] { play(); });
    }

    ~PlayingModule()
    {
        destroyInstance();
    }

    /** Stops the audio thread and destroys the instance, as a host removes a plug-in. */
    void destroyInstance()
    {
        stop = true;

        if (audio.joinable())
            audio.join();

        clap.reset();
    }

    const clap_plugin_t* plugin() const { return clap->plugin(); }

    std::optional<Size> size() const
    {
        Size result;
        return gui->get_size (plugin(), &result.first, &result.second) ? std::optional<Size> (result) : std::nullopt;
    }

    void play()
    {
        std::vector<float> left (blockSize), right (blockSize), outLeft (blockSize), outRight (blockSize);

        for (int block = 0; ! stop; ++block)
        {
            for (uint32_t i = 0; i < blockSize; ++i)
                left[i] = right[i] = 0.25f * std::sin (0.05f * (float) (block * (int) blockSize + (int) i));

            if (clap->process ({ left.data(), right.data() }, { outLeft.data(), outRight.data() }, blockSize) == CLAP_PROCESS_ERROR)
                failures = failures + 1;

            for (uint32_t i = 0; i < blockSize; ++i)
            {
                const auto expected = module.isStandIn ? 0.5f * left[i] : outLeft[i];

                if (! std::isfinite (outLeft[i]) || outLeft[i] != expected)
                    failures = failures + 1;
            }

            ++blocks;
            // About the pace of a real stream, without holding a core.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    static constexpr uint32_t blockSize = 256;
    const Module& module;
    ClapLibrary library;
    std::unique_ptr<ClapHostedPlugin> clap;
    const clap_plugin_gui_t* gui = nullptr;
    std::thread audio;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, failures { 0 };
};

/** Waits for the X server alone, without a turn of the host's loop: what a host asks of the
    editor reaches the screen from the call itself. */
template <typename Condition>
bool settlesWithoutTheLoop (Condition&& condition)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + patienceMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}

/** Whether the screen shows the stand-in's four quadrants filling the area, or, for any other
    editor, that it drew over the host window's background at its middle. */
bool drawsInto (const ClapParentWindow& parent, Size size, bool isStandIn)
{
    const auto area = parent.screenArea().withSize ((int) size.first, (int) size.second);
    const auto picture = realinput::grab (area);

    if (picture.getWidth() != area.getWidth() || picture.getHeight() != area.getHeight())
        return false;

    if (! isStandIn)
        return picture.getPixelAt (area.getWidth() / 2, area.getHeight() / 2) != ClapParentWindow::background;

    // Each quadrant's middle, and the corners, where a window drawn smaller would show the host's.
    const auto w = area.getWidth(), h = area.getHeight();
    const juce::Point<int> points[] { { w / 4, h / 4 }, { 3 * w / 4, h / 4 }, { w / 4, 3 * h / 4 }, { 3 * w / 4, 3 * h / 4 },
                                      { 1, 1 }, { w - 2, 1 }, { 1, h - 2 }, { w - 2, h - 2 } };

    for (size_t i = 0; i < std::size (points); ++i)
        if (picture.getPixelAt (points[i].x, points[i].y) != StandInEditor::quadrants[i % 4])
            return false;

    return true;
}
const Size standInOpening { StandInEditor::initialWidth, StandInEditor::initialHeight };

/** Hands the host's window to the stand-in's editor and shows it; true once the screen shows it
    there at its opening size. */
bool embedStandIn (ClapHostedPlugin& clap, const ClapParentWindow& parent)
{
    const auto* gui = clap.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    const auto handle = parent.handle();
    return parent.isOpen() && gui->set_parent (clap.plugin(), &handle) && gui->show (clap.plugin())
        && clap.runUntil ([&] { return parent.showsEditorAt (standInOpening) && drawsInto (parent, standInOpening, true); }, patienceMs);
}
} // namespace

class ClapGuiWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! realinput::available())
            GTEST_SKIP() << "needs an X display with the test extension";
    }

    /** Starts the stand-in module playing, with its editor's extension. */
    void playStandIn()
    {
        standIn = std::make_unique<PlayingModule> (modules[0]);
        ASSERT_NE (standIn->gui, nullptr);
    }

    std::unique_ptr<PlayingModule> standIn;
};

TEST_F (ClapGuiWindow, EmbedsResizesAndClosesSeveralTimesWhileProcessingInARealWindow)
{
    for (const auto& module : modules)
    {
        SCOPED_TRACE (module.name);
        PlayingModule playing (module);
        ASSERT_NE (playing.clap, nullptr);
        ASSERT_TRUE (playing.clap->isActive());

        if (playing.gui == nullptr)
        {
            // A processor without an editor of its own: hosts show their generic one.
            EXPECT_FALSE (module.isStandIn);
            continue;
        }

        auto& clap = *playing.clap;
        const auto* gui = playing.gui;
        const auto* plugin = playing.plugin();

        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE (testing::Message() << "round " << round);
            ASSERT_TRUE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
            ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
            EXPECT_FALSE (gui->set_scale (plugin, 1.0)) << "JUCE finds the display's scale itself";

            const auto opening = playing.size();
            ASSERT_TRUE (opening.has_value());

            if (module.isStandIn)
            {
                EXPECT_EQ (*opening, Size (StandInEditor::initialWidth, StandInEditor::initialHeight));
            }

            // As a host does: its window takes the editor's size, then holds it.
            ClapParentWindow parent ((int) opening->first, (int) opening->second, "Tarnwell test host");
            ASSERT_TRUE (parent.isOpen());
            const auto handle = parent.handle();
            ASSERT_TRUE (gui->set_parent (plugin, &handle));
            ASSERT_TRUE (gui->show (plugin));

            EXPECT_TRUE (clap.runUntil ([&] { return parent.showsEditorAt (*opening); }, patienceMs));
            EXPECT_TRUE (clap.runUntil ([&] { return drawsInto (parent, *opening, module.isStandIn); }, patienceMs));

            // The host's window is dragged to another size, larger from a small editor and smaller
            // from a large one (an editor opens at the size it had last), always within the
            // screen: the editor takes the closest size it can, and the host's window follows that.
            if (gui->can_resize (plugin))
            {
                const bool grow = opening->first < 1200;
                Size wanted = grow ? Size { opening->first * 3 / 2 + 7, opening->second * 2 }
                                   : Size { opening->first * 2 / 3 + 7, opening->second * 2 / 3 };
                ASSERT_TRUE (gui->adjust_size (plugin, &wanted.first, &wanted.second));
                EXPECT_EQ (wanted.first > opening->first, grow) << "the editor took a size on the side it was dragged to";
                ASSERT_TRUE (parent.resize ((int) wanted.first, (int) wanted.second));
                EXPECT_TRUE (gui->set_size (plugin, wanted.first, wanted.second));
                EXPECT_EQ (playing.size(), wanted);

                EXPECT_TRUE (settlesWithoutTheLoop ([&] { return parent.showsEditorAt (wanted); }));
                EXPECT_TRUE (clap.runUntil ([&] { return drawsInto (parent, wanted, module.isStandIn); }, patienceMs));
            }

            ASSERT_TRUE (gui->hide (plugin));
            EXPECT_TRUE (settlesWithoutTheLoop ([&] { auto child = parent.embeddedEditor(); return child.has_value() && ! child->mapped; }));
            ASSERT_TRUE (gui->show (plugin));
            EXPECT_TRUE (settlesWithoutTheLoop ([&] { auto child = parent.embeddedEditor(); return child.has_value() && child->mapped; }));

            gui->destroy (plugin);
            EXPECT_TRUE (settlesWithoutTheLoop ([&] { return parent.children().empty(); })) << "the editor's window goes with it";
            EXPECT_TRUE (clap.loop.fds().empty());
            EXPECT_TRUE (clap.loop.timers().empty());
        }

        // Between editors the module's own thread serves JUCE again: the processor goes on and
        // a host may destroy the instance without ever opening its editor again.
        const auto blocksBefore = playing.blocks.load();
        EXPECT_TRUE (clap.runUntil ([&] { return playing.blocks.load() > blocksBefore + 10; }, patienceMs));
        EXPECT_EQ (playing.failures.load(), 0);
        EXPECT_TRUE (clap.threadViolations().empty());

        // A host may also destroy the instance with its editor still open.
        ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
        const auto size = playing.size();
        ASSERT_TRUE (size.has_value());
        ClapParentWindow parent ((int) size->first, (int) size->second, "Tarnwell test host");
        const auto handle = parent.handle();
        ASSERT_TRUE (gui->set_parent (plugin, &handle));
        ASSERT_TRUE (gui->show (plugin));
        EXPECT_TRUE (clap.runUntil ([&] { return parent.showsEditorAt (*size); }, patienceMs));
        playing.destroyInstance();
        EXPECT_TRUE (settlesWithoutTheLoop ([&] { return parent.children().empty(); }));
    }
}

TEST_F (ClapGuiWindow, TheEditorsCornerResizesTheHostsWindowInARealWindow)
{
    ASSERT_NO_FATAL_FAILURE (playStandIn());
    auto& playing = *standIn;
    auto& clap = *playing.clap;
    const auto* gui = playing.gui;
    const auto* plugin = playing.plugin();
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));

    const auto opening = standInOpening;
    ClapParentWindow parent ((int) opening.first, (int) opening.second, "Tarnwell test host");

    // The host follows every size the editor asks for.
    std::vector<Size> asked;
    clap.answerResize = [&] (uint32_t width, uint32_t height)
    {
        asked.emplace_back (width, height);
        return parent.resize ((int) width, (int) height);
    };

    ASSERT_TRUE (embedStandIn (clap, parent));

    // A drag from the bottom right corner, 180 pixels to the right and 40 down; the X server
    // delivers the moves in order, however late the loop reads them.
    const auto corner = parent.screenArea().getBottomRight() - juce::Point<int> (4, 4);
    realinput::moveTo (corner);
    realinput::pressButton (1);

    for (int step = 1; step <= 6; ++step)
        realinput::moveTo (corner + juce::Point<int> (30 * step, 40 * step / 6));

    realinput::releaseButton (1);

    // The last size asked for is the one the editor and the host's window end at.
    const auto settled = [&]
    {
        if (asked.empty())
            return false;

        const auto last = asked.back();
        return last.first > opening.first && playing.size() == last && parent.showsEditorAt (last) && parent.size().getWidth() == (int) last.first;
    };

    ASSERT_TRUE (clap.runUntil (settled, patienceMs));
    const auto last = asked.back();
    EXPECT_LE (last.first, (uint32_t) StandInEditor::maximumWidth);
    EXPECT_NEAR ((double) last.first / last.second, (double) StandInEditor::aspectWidth / StandInEditor::aspectHeight, 0.05);
    EXPECT_TRUE (clap.runUntil ([&] { return drawsInto (parent, last, true); }, patienceMs));

    // A host that refuses leaves its window as it is, and the editor goes back to that size.
    clap.answerResize = [&] (uint32_t width, uint32_t height) { asked.emplace_back (width, height); return false; };
    const auto requestsBefore = asked.size();
    const auto cornerNow = parent.screenArea().getBottomRight() - juce::Point<int> (4, 4);
    realinput::moveTo (cornerNow);
    realinput::pressButton (1);
    realinput::moveTo (cornerNow + juce::Point<int> (60, 20));
    realinput::releaseButton (1);

    ASSERT_TRUE (clap.runUntil ([&] { return asked.size() > requestsBefore; }, patienceMs));
    EXPECT_TRUE (clap.runUntil ([&] { return playing.size() == last && parent.showsEditorAt (last); }, patienceMs));
    EXPECT_EQ (parent.size(), juce::Rectangle<int> ((int) last.first, (int) last.second));

    gui->destroy (plugin);
    EXPECT_EQ (playing.failures.load(), 0);
    EXPECT_TRUE (clap.threadViolations().empty());
}

TEST_F (ClapGuiWindow, OutlivesTheHostsWindowAndOpensAgainInARealWindow)
{
    ASSERT_NO_FATAL_FAILURE (playStandIn());
    auto& playing = *standIn;
    auto& clap = *playing.clap;
    const auto* gui = playing.gui;
    const auto* plugin = playing.plugin();
    const auto opening = standInOpening;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));

        {
            ClapParentWindow parent ((int) opening.first, (int) opening.second, "Tarnwell test host");
            ASSERT_TRUE (embedStandIn (clap, parent));
        }

        // Some hosts close their window, and the editor's inside it, before they destroy the gui.
        const auto drawnBefore = playing.blocks.load();
        EXPECT_TRUE (clap.runUntil ([&] { return playing.blocks.load() > drawnBefore + 5; }, patienceMs));
        EXPECT_TRUE (gui->set_size (plugin, 540, 198));
        gui->destroy (plugin);
    }

    // A window of its own again, drawn as before.
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    ClapParentWindow parent ((int) opening.first, (int) opening.second, "Tarnwell test host");
    EXPECT_TRUE (embedStandIn (clap, parent));
    gui->destroy (plugin);
    EXPECT_EQ (playing.failures.load(), 0);
    EXPECT_TRUE (clap.threadViolations().empty());
}

TEST_F (ClapGuiWindow, TwoEditorsOfOneModuleOpenAndCloseInEitherOrderInARealWindow)
{
    // Two instances of one loaded module, as a host with two of its windows open.
    ClapLibrary library (TARNWELL_CLAP_STANDIN_PATH);
    ASSERT_NE (library.factory(), nullptr);
    const auto opening = standInOpening;

    for (const bool firstClosesFirst : { true, false })
    {
        SCOPED_TRACE (firstClosesFirst ? "the first closes first" : "the second closes first");
        ClapHostedPlugin first (*library.factory(), "com.Velmora.StandIn"), second (*library.factory(), "com.Velmora.StandIn");
        ClapHostedPlugin* both[] { &first, &second };
        std::vector<std::unique_ptr<ClapParentWindow>> parents;

        for (auto* clap : both)
        {
            const auto* gui = clap->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
            ASSERT_NE (gui, nullptr);
            ASSERT_TRUE (gui->create (clap->plugin(), CLAP_WINDOW_API_X11, false));
            // Apart on the screen, so that each one's picture is its own.
            const juce::Point<int> topLeft { 40, 40 + 300 * (int) parents.size() };
            parents.push_back (std::make_unique<ClapParentWindow> ((int) opening.first, (int) opening.second, "Tarnwell test host", topLeft));
            ASSERT_TRUE (embedStandIn (*clap, *parents.back()));
        }

        // One instance's loop serves both editors: JUCE's events are the module's, not an instance's.
        EXPECT_TRUE (first.runUntil ([&]
        {
            return parents[0]->showsEditorAt (opening) && drawsInto (*parents[0], opening, true)
                && parents[1]->showsEditorAt (opening) && drawsInto (*parents[1], opening, true);
        }, patienceMs));

        auto& closing = firstClosesFirst ? first : second;
        auto& staying = firstClosesFirst ? second : first;
        auto& stayingParent = *parents[firstClosesFirst ? 1 : 0];
        closing.extension<clap_plugin_gui_t> (CLAP_EXT_GUI)->destroy (closing.plugin());
        parents[firstClosesFirst ? 0 : 1].reset();

        // The editor that stays still draws what the host asks of it.
        const auto* gui = staying.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        const Size larger { 540, 198 };
        ASSERT_TRUE (stayingParent.resize ((int) larger.first, (int) larger.second));
        EXPECT_TRUE (gui->set_size (staying.plugin(), larger.first, larger.second));
        EXPECT_TRUE (staying.runUntil ([&] { return stayingParent.showsEditorAt (larger) && drawsInto (stayingParent, larger, true); }, patienceMs));
        gui->destroy (staying.plugin());

        for (auto* clap : both)
        {
            EXPECT_TRUE (clap->loop.fds().empty());
            EXPECT_TRUE (clap->loop.timers().empty());
            EXPECT_TRUE (clap->threadViolations().empty());
        }
    }
}

TEST_F (ClapGuiWindow, DrawsAndResizesWhereTheHostOffersOnlyTimersInARealWindow)
{
    ASSERT_NO_FATAL_FAILURE (playStandIn());
    auto& playing = *standIn;
    auto& clap = *playing.clap;
    clap.offers.fds = false;
    const auto* gui = playing.gui;
    const auto* plugin = playing.plugin();

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
        EXPECT_TRUE (clap.loop.fds().empty());
        EXPECT_EQ (clap.loop.timers().size(), 1u);

        ClapParentWindow parent ((int) standInOpening.first, (int) standInOpening.second, "Tarnwell test host");
        ASSERT_TRUE (embedStandIn (clap, parent));

        const Size larger { 720, 264 };
        ASSERT_TRUE (parent.resize ((int) larger.first, (int) larger.second));
        EXPECT_TRUE (gui->set_size (plugin, larger.first, larger.second));
        EXPECT_TRUE (clap.runUntil ([&] { return parent.showsEditorAt (larger) && drawsInto (parent, larger, true); }, patienceMs));

        gui->destroy (plugin);
        EXPECT_TRUE (clap.loop.timers().empty());
    }

    EXPECT_GT (clap.loop.timerCalls, 0);
    EXPECT_EQ (clap.loop.fdCalls, 0);
    EXPECT_EQ (playing.failures.load(), 0);
    EXPECT_TRUE (clap.threadViolations().empty());
}
