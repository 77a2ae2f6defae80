#pragma once

#include "processor/Tarnwell.h"
#include "ui/editor/TarnwellEditor.h"
#include "ui/window/TarnwellPluginWindow.h"

#include <memory>

namespace uitest
{
    /** The processor's own editor, opened and closed the way a host's adapter does it: through
        createEditorIfNeeded, and with editorBeingDeleted before it goes. */
    class OpenEditor
    {
    public:
        explicit OpenEditor (Tarnwell& processorToUse)
            : processor (processorToUse),
              editor (dynamic_cast<TarnwellEditor*> (processorToUse.createEditorIfNeeded()))
        {
        }

        ~OpenEditor() { close(); }

        void close()
        {
            if (editor == nullptr)
                return;
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        TarnwellPluginWindow& window() const { return *editor->window; }

        Tarnwell& processor;
        std::unique_ptr<TarnwellEditor> editor;

        JUCE_DECLARE_NON_COPYABLE (OpenEditor)
    };
}
