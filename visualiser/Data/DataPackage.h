#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "visualiser/Data/IStyleable.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/_common.h"

namespace Vistrel {

// Finds the styleable of an id; null when there is none. The application
// context answers it.
using StyleableLookup = std::function<IStyleable*(VT_ObjectID)>;

// Style files: one configuration file per style, "styles//" + name + ".txt",
// with one section per styleable and group.
class DataPackage {
public:
    // "styles//" + name + ".txt".
    static std::string StylePath(const std::string& name);

    // Throws Common::Error when name can't be a file name of its own: empty,
    // holding "/", "\" or a control character, or starting with ".".
    static void CheckStyleName(const std::string& name);

    // The names of the ".txt" files in "styles//", sorted by name; files
    // whose name can't be a style name are skipped with a warning.
    static std::vector<std::string> GetStyleNames();

    // Fills style (a copy of the template) from the style's file and names
    // it; a missing file leaves every template value. Entries of an item
    // are those whose key up to the first "#" is its id; unknown entries,
    // sections and groups are skipped.
    static StyleDataPtr LoadStyle(StyleDataPtr style, const std::string& name, const StyleableLookup& styleables);

    // Writes the style's file whole, or nothing when the style can't be
    // written; the old file is replaced only by a complete new one.
    static void SaveStyle(const StyleDataPtr& style, const StyleableLookup& styleables);

    // Throws "file styles//" + name + ".txt not found" when there is none.
    static void DeleteStyleFile(const std::string& name);

    // A modifier from its 14-field line.
    static std::shared_ptr<StyleDataModifier> ParseModifier(const std::string& text);
    static std::string ModifierToString(const StyleDataModifierBase& modifier);

    // A number of a style file: 7 decimals, rounded half up, "-" for every
    // negative value including negative zero.
    static std::string NumberToString(float value);

    // Logs the path it looks at.
    bool StyleFileExists(const std::string& name) const;
};

}  // namespace Vistrel
