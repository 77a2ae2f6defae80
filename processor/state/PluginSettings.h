#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The settings and folders service: finds the maker folder and the folders inside it, and
    reads and writes the maker-wide and the product settings files. A plain value: every user
    holds its own instance, and instances meet only on disk, without locking (the last writer
    wins). Writers reload, set and save at once; readers that need the value on disk reload first.
    Never used on the audio thread. */
class PluginSettings
{
public:
    PluginSettings();
    ~PluginSettings();

    /** The maker folder "Velmora" in the documents folder. Every folder is created when missing
        and asked for afresh on each call. */
    juce::File getBaseFolder() const;
    juce::File getSettingsFolder() const;
    juce::File getTempFolder() const;
    juce::File getNewsFolder() const;
    /** The product's folder inside the presets folder of the maker folder. */
    juce::File getPresetsFolder() const;

    juce::File getGlobalSettingsFile() const;
    juce::File getProductSettingsFile() const;
    juce::File getNotificationFile() const;

    /** Reloads a tree from its file (creating the file empty when nothing stands there), replacing
        the one in memory. A file that gives no document gives an empty tree with the file's root
        tag, so every key reads its default.

        A file that stands there but could not be read (too large, declined by the reader,
        malformed, not to be opened, a link that leads nowhere) may hold other products' keys
        and the user's own choices: it is left exactly as it is, and saves do not write over it
        until it can be read again. Only a file that holds nothing is replaced at the next save. */
    juce::XmlElement* loadGlobalSettings();
    juce::XmlElement* loadProductSettings();

    /** True when the maker-wide tree in memory stands in for a file that could not be read: its
        keys read their defaults, but the user's own choices may be in the file. */
    bool isGlobalSettingsFileUnreadable();

    bool getGlobalBool (const juce::String& key, bool defaultValue);
    /** Memory only, until saveGlobalSettings. */
    void setGlobalValue (const juce::String& key, int value);
    /** Writes nothing over a file that could not be read. */
    void saveGlobalSettings();

    double getProductDouble (const juce::String& key, double defaultValue);
    /** Memory only, until saveProductSettings. */
    void setProductValue (const juce::String& key, double value);
    /** True when the file was written; false also when it could not be read and was left. */
    bool saveProductSettings();

    /** A copy with the same tag and the attributes sorted by name (case-sensitive, by code
        point); of several attributes of one name the first value is kept. Children and text are
        not copied. */
    static std::unique_ptr<juce::XmlElement> copyWithSortedAttributes (const juce::XmlElement& element);

    /** Follows a link standing at the path, then creates the folder (with its parents) when
        nothing is there. A plain file at the path is returned as it is. */
    static juce::File ensureFolder (const juce::File& folder);

    /** The presets folder's own name, between the maker folder and the product's folder. It is
        where every build looks for presets, so it never changes. */
    static constexpr const char* presetsSubfolderName = "Presets";

private:
    juce::XmlElement* loadTree (std::unique_ptr<juce::XmlElement>& tree, bool& unreadable, const juce::File& file,
                                const juce::String& rootTag);
    juce::XmlElement* getTree (std::unique_ptr<juce::XmlElement>& tree, bool& unreadable, const juce::File& file,
                               const juce::String& rootTag);

    juce::String getGlobalRootTag() const;
    juce::String getProductRootTag() const;

    const juce::String productName;
    const juce::String makerName;
    std::unique_ptr<juce::XmlElement> productSettings;
    std::unique_ptr<juce::XmlElement> globalSettings;
    // Whether each tree stands in for a file that could not be read, and is not to be saved over it.
    bool productFileUnreadable = false;
    bool globalFileUnreadable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettings)
};
