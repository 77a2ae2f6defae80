/*
 * Drives the real Windows desktop for the UI tests: mouse buttons and keys are sent through
 * SendInput, the cursor is placed with SetCursorPos, and screen pixels are copied through GDI into
 * a juce::Image. Key names are turned into virtual keys by a fixed table, and a single character
 * is looked up in the current keyboard layout. The window checks go through the native handle of
 * the component's top-level peer, and isPlaced builds on isViewable, so a hidden window never
 * counts as placed. No state is kept between calls.
 */
#include "support/RealInput.h"

#include "platform/WindowsHeaders.h"

#include <cstring>
#include <vector>

namespace realinput
{
    namespace
    {
        // The X names the tests use, as the system's virtual keys.
        WORD virtualKey (const char* name)
        {
            struct Named { const char* name; WORD key; };
            // Names not in this table fall through to the single-character lookup below.
            static const Named keys[] = { { "Down", VK_DOWN }, { "Up", VK_UP }, { "Left", VK_LEFT }, { "Right", VK_RIGHT },
                                          { "Return", VK_RETURN }, { "Escape", VK_ESCAPE }, { "Tab", VK_TAB },
                                          { "BackSpace", VK_BACK }, { "Delete", VK_DELETE },
                                          { "Control_L", VK_LCONTROL }, { "Shift_L", VK_LSHIFT } };
            for (const auto& k : keys)
                if (std::strcmp (k.name, name) == 0)
                    return k.key;

            // For one character, the low byte of VkKeyScanA is the virtual key and the shift state
            // in the high byte is dropped; for example "a" gives the key whose code is 'A'. Any
            // other unknown name, including an empty one, gives 0.
            return name[0] != 0 && name[1] == 0 ? (WORD) (VkKeyScanA (name[0]) & 0xff) : 0;
        }
    }

    void setButton (int which, bool down)
    {
        INPUT input {};
        input.type = INPUT_MOUSE;
        // Only 3 picks the right button; 1 and every other value press the left one.
        input.mi.dwFlags = which == 3 ? (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                                      : (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
        // The event has no move flag and no offset, so it acts wherever the cursor already is;
        // call moveTo first.
        SendInput (1, &input, sizeof (INPUT));
    }

    void setKey (const char* name, bool down)
    {
        INPUT input {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey (name);
        // Flags of 0 make a key press.
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        // A name that maps to 0 sends nothing, so asking for an unknown key does nothing.
        if (input.ki.wVk != 0)
            SendInput (1, &input, sizeof (INPUT));
    }

    // A screen with a width means there is a desktop to send input to.
    bool available() { return GetSystemMetrics (SM_CXSCREEN) > 0; }

    void moveTo (juce::Point<int> p) { SetCursorPos (p.x, p.y); }

    juce::Image grab (juce::Rectangle<int> area)
    {
        // Only the part on the screen can be read.
        area = area.getIntersection ({ GetSystemMetrics (SM_CXSCREEN), GetSystemMetrics (SM_CYSCREEN) });
        // The area is clipped to the primary screen from (0,0); for example (-10, 0, 50, 50)
        // becomes (0, 0, 40, 50), and an area wholly off the screen returns an empty image.
        if (area.isEmpty())
            return {};

        const auto width = area.getWidth(), height = area.getHeight();
        auto* screen = GetDC (nullptr);
        auto* memory = CreateCompatibleDC (screen);
        auto* bitmap = CreateCompatibleBitmap (screen, width, height);
        // BitBlt copies into whatever bitmap is selected into the memory context, so the new
        // bitmap is selected first.
        auto* previous = SelectObject (memory, bitmap);
        const bool copied = BitBlt (memory, 0, 0, width, height, screen, area.getX(), area.getY(), SRCCOPY) != 0;
        // GetDIBits needs the bitmap not to be selected into any device context, so the previous
        // object goes back before the read.
        SelectObject (memory, previous);

        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<juce::uint32> pixels ((size_t) (width * height));
        // GetDIBits returns the number of rows it copied, and anything short of the full height
        // counts as a failure.
        const bool read = copied && GetDIBits (memory, bitmap, 0, (UINT) height, pixels.data(), &info, DIB_RGB_COLORS) == height;

        // The GDI objects are freed whether or not the copy worked.
        DeleteObject (bitmap);
        DeleteDC (memory);
        ReleaseDC (nullptr, screen);

        if (! read)
            return {};

        juce::Image image (juce::Image::RGB, width, height, false);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                image.setPixelAt (column, row, juce::Colour (pixels[(size_t) (row * width + column)] | 0xff000000u));

        return image;
    }

    bool isViewable (const juce::Component& component)
    {
        // False when the top-level component has no peer, that is, when it is not on the desktop.
        auto* peer = component.getTopLevelComponent()->getPeer();
        return peer != nullptr && IsWindowVisible ((HWND) peer->getNativeHandle()) != 0;
    }

    // Windows asks the system which window is in front, and a program with no window in front
    // of another program's counts as the active one.
    bool makeThisTheActiveApplication() { return juce::Process::isForegroundProcess(); }

    bool isPlaced (const juce::Component& component)
    {
        auto* peer = component.getTopLevelComponent()->getPeer();
        RECT client {};
        POINT origin {};
        if (peer == nullptr || ! isViewable (component)
            || GetClientRect ((HWND) peer->getNativeHandle(), &client) == 0
            || ClientToScreen ((HWND) peer->getNativeHandle(), &origin) == 0)
            return false;

        // The client area's screen rectangle is built from the screen position of its (0,0) corner
        // and its right/bottom size. For example, an 800 x 300 client area at (40, 40) must equal
        // the peer bounds (40, 40, 800, 300).
        return peer->getBounds() == juce::Rectangle<int> ((int) origin.x, (int) origin.y, (int) client.right, (int) client.bottom);
    }

    void askToPaint (const juce::Component& component)
    {
        // This only marks the window and its children as needing paint; the painting happens when
        // the message loop runs.
        if (auto* peer = component.getTopLevelComponent()->getPeer())
            RedrawWindow ((HWND) peer->getNativeHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}
