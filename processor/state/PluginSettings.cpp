/*
 * Finds the maker folder under the documents path and the settings, temp, news and presets folders
 * inside it, and keeps two XML trees, one for the maker-wide file and one for the product file.
 * Every getter, setter and save reaches a tree through getTree, which loads it through loadTree on
 * first use. Each load records whether its file was unreadable, and the saves check that flag
 * before writing. Loaded trees are rebuilt by copyWithSortedAttributes, so attributes are held in
 * name order and a repeated name keeps its first value.
 */
#include "processor/state/PluginSettings.h"

#include "platform/SystemFiles.h"
#include "platform/SystemFolders.h"
#include "processor/state/XmlStore.h"

#include <algorithm>
#include <vector>

namespace
{
    juce::File folderInside (const juce::File& parent, const juce::String& relativePath)
    {
        // The path is joined with "/", so relativePath may hold several levels, as in the presets
        // path, and ensureFolder creates them along with their parents.
        return PluginSettings::ensureFolder (juce::File (parent.getFullPathName() + "/" + relativePath));
    }
}

// Spaces are removed because the names go into file names and into the product root tag, which has
// to be a valid XML name.
PluginSettings::PluginSettings()
    : productName (juce::String ("Tarnwell").removeCharacters (" ")),
      makerName (juce::String ("Velmora").removeCharacters (" "))
{
}

PluginSettings::~PluginSettings() = default;

juce::File PluginSettings::ensureFolder (const juce::File& folder)
{
    auto result = folder;

    // A maker folder moved to another disk and linked back is followed to where it really is.
    if (korvo::SystemFolders::isLink (result))
        result = result.getLinkedTarget();

    // A failed createDirectory is not reported; the path comes back all the same, so the folder
    // may still not exist.
    if (result.getFullPathName().isEmpty() || ! result.exists())
        result.createDirectory();

    return result;
}

juce::File PluginSettings::getBaseFolder() const
{
    // The documents path is looked up on every call, so a folder deleted while the program runs is
    // created again the next time it is asked for.
    return ensureFolder (juce::File (korvo::SystemFolders::getDocumentsPath() + "/" + makerName));
}

juce::File PluginSettings::getSettingsFolder() const
{
    return folderInside (getBaseFolder(), "Settings");
}

juce::File PluginSettings::getTempFolder() const
{
    return folderInside (getBaseFolder(), "Temp");
}

juce::File PluginSettings::getNewsFolder() const
{
    // The news folder sits inside the temp folder, not directly in the maker folder.
    return folderInside (getTempFolder(), "News");
}

juce::File PluginSettings::getPresetsFolder() const
{
    return folderInside (getBaseFolder(), juce::String (presetsSubfolderName) + "/" + productName);
}

juce::File PluginSettings::getGlobalSettingsFile() const
{
    // A fixed name: every product of the maker shares this one file.
    return juce::File (getSettingsFolder().getFullPathName() + "/Velmora.vls");
}

juce::File PluginSettings::getProductSettingsFile() const
{
    return juce::File (getSettingsFolder().getFullPathName() + "/" + productName + ".vls");
}

juce::File PluginSettings::getNotificationFile() const
{
    return juce::File (getNewsFolder().getFullPathName() + "/" + productName + ".vln");
}

juce::String PluginSettings::getGlobalRootTag() const
{
    return "VELMORA_GLOBAL_SETTINGS";
}

juce::String PluginSettings::getProductRootTag() const
{
    // This is built from the space-free product name, so a product named "Ab Cd" gets the tag
    // AbCd_GLOBAL_SETTINGS.
    return productName + "_GLOBAL_SETTINGS";
}

juce::XmlElement* PluginSettings::loadTree (std::unique_ptr<juce::XmlElement>& tree, bool& unreadable, const juce::File& file,
                                            const juce::String& rootTag)
{
    // Made only where nothing stands: a link that leads nowhere is neither followed nor replaced.
    if (! file.existsAsFile())
        korvo::SystemFiles::createNewFile (file);

    auto found = korvo::XmlStore::FileContent::nothing;
    auto parsed = korvo::XmlStore::parseFile (file, found);
    // The flag is set afresh on every load, so a file that becomes readable again clears it.
    unreadable = found == korvo::XmlStore::FileContent::unreadable;

    // Another tag is kept as it is: the file is the user's, not ours to rename.
    if (parsed == nullptr)
        parsed = std::make_unique<juce::XmlElement> (rootTag);

    // Even a tree parsed from the file is rebuilt here, so the next save writes its root
    // attributes in name order.
    tree = copyWithSortedAttributes (*parsed);
    return tree.get();
}

juce::XmlElement* PluginSettings::getTree (std::unique_ptr<juce::XmlElement>& tree, bool& unreadable, const juce::File& file,
                                           const juce::String& rootTag)
{
    // A tree is loaded once; after that, changes other instances make on disk are seen only after
    // an explicit load.
    return tree != nullptr ? tree.get() : loadTree (tree, unreadable, file, rootTag);
}

juce::XmlElement* PluginSettings::loadGlobalSettings()
{
    return loadTree (globalSettings, globalFileUnreadable, getGlobalSettingsFile(), getGlobalRootTag());
}

juce::XmlElement* PluginSettings::loadProductSettings()
{
    return loadTree (productSettings, productFileUnreadable, getProductSettingsFile(), getProductRootTag());
}

bool PluginSettings::isGlobalSettingsFileUnreadable()
{
    // This forces the first load, so the flag describes the file rather than its initial false.
    getTree (globalSettings, globalFileUnreadable, getGlobalSettingsFile(), getGlobalRootTag());
    return globalFileUnreadable;
}

bool PluginSettings::getGlobalBool (const juce::String& key, bool defaultValue)
{
    // An empty key returns the default without loading anything.
    if (key.isEmpty())
        return defaultValue;

    return getTree (globalSettings, globalFileUnreadable, getGlobalSettingsFile(), getGlobalRootTag())
        ->getBoolAttribute (key, defaultValue);
}

void PluginSettings::setGlobalValue (const juce::String& key, int value)
{
    // A key that is not a valid XML name, such as one containing a space, is dropped without
    // notice.
    if (juce::XmlElement::isValidXmlName (key))
        getTree (globalSettings, globalFileUnreadable, getGlobalSettingsFile(), getGlobalRootTag())->setAttribute (key, value);
}

void PluginSettings::saveGlobalSettings()
{
    auto* tree = getTree (globalSettings, globalFileUnreadable, getGlobalSettingsFile(), getGlobalRootTag());

    // The file is shared by all of the maker's products: one we could not read may hold their
    // keys and the user's own switches, which a tree of defaults must not replace.
    if (! globalFileUnreadable)
        korvo::XmlStore::writeFile (*tree, getGlobalSettingsFile(), korvo::XmlStore::documentFormat());
}

double PluginSettings::getProductDouble (const juce::String& key, double defaultValue)
{
    if (key.isEmpty())
        return defaultValue;

    // An absent key gives the default.
    return korvo::XmlStore::getDoubleAttribute (*getTree (productSettings, productFileUnreadable, getProductSettingsFile(),
                                                          getProductRootTag()),
                                                key, defaultValue);
}

void PluginSettings::setProductValue (const juce::String& key, double value)
{
    if (juce::XmlElement::isValidXmlName (key))
        getTree (productSettings, productFileUnreadable, getProductSettingsFile(), getProductRootTag())->setAttribute (key, value);
}

bool PluginSettings::saveProductSettings()
{
    auto* tree = getTree (productSettings, productFileUnreadable, getProductSettingsFile(), getProductRootTag());

    // As with the maker-wide file: what could not be read is left for the user, not replaced.
    return ! productFileUnreadable
        && korvo::XmlStore::writeFile (*tree, getProductSettingsFile(), korvo::XmlStore::documentFormat());
}

std::unique_ptr<juce::XmlElement> PluginSettings::copyWithSortedAttributes (const juce::XmlElement& element)
{
    struct Attribute
    {
        juce::String name, value;
    };

    std::vector<Attribute> attributes;
    const auto count = element.getNumAttributes();
    attributes.reserve (static_cast<size_t> (count));

    for (int i = 0; i < count; ++i)
        attributes.push_back ({ element.getAttributeName (i), element.getAttributeValue (i) });

    // Stable, so that of several attributes of one name the first stays in front.
    std::stable_sort (attributes.begin(), attributes.end(),
                      [] (const Attribute& a, const Attribute& b) { return a.name.compare (b.name) < 0; });

    auto copy = std::make_unique<juce::XmlElement> (element.getTagName());

    // After the stable sort, repeated names are adjacent with the first one in front; b=1, a=2,
    // b=3 becomes a=2, b=1.
    for (size_t i = 0; i < attributes.size(); ++i)
        if (i == 0 || attributes[i].name != attributes[i - 1].name)
            copy->setAttribute (attributes[i].name, attributes[i].value);

    return copy;
}
