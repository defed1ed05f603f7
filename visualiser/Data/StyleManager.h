#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "visualiser/Data/DataPackage.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/Data/StyleChanger.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/Data/StyleModifier.h"

namespace Vistrel {

// Owns every style while the program runs: the template built from the
// styleables' connectors, the styles of the style folder and the current
// one. Applies styles at once or as eased changes, registers their audio
// modifiers, and saves, renames and deletes style files.
class StyleManager {
public:
    // Builds the template from the screen's and the visual's connectors (as
    // they are now) and loads every style file into a copy of it. styleables
    // answers both ids; changer and modifier must outlive the manager. A
    // style file that can't be read ends construction with its error.
    StyleManager(StyleableLookup styleables, StyleChanger& changer, StyleModifier& modifier);
    virtual ~StyleManager() = default;

    StyleManager(const StyleManager&) = delete;
    StyleManager& operator=(const StyleManager&) = delete;

    // Writes the style's file and appends the style. A name already in the
    // list, or one that can't be a file name, is refused before any file is
    // touched. Does not change the current style.
    virtual StyleDataPtr SaveNewStyle(StyleDataPtr style);
    // Replaces the stored style of the name style carries now by style,
    // renamed to name (its old file is deleted after the new one is
    // written). Renaming onto another stored style's name is refused; when
    // writing fails style keeps its old name and nothing else changes.
    virtual StyleDataPtr SaveOverStyle(StyleDataPtr style, const std::string& name);
    // Deletes the style's file and entry, then applies the first remaining
    // style at once. The last style is never deleted.
    virtual void DeleteStyle(const std::string& name);
    // Null before the first style is applied.
    virtual StyleDataPtr GetCurrentStyle() const { return current_; }
    // Throws "Can't Add Style " + name + ", Style already exists" when a
    // stored style has that name.
    virtual void AddStyle(StyleDataPtr style);
    // The first stored style of exactly that name, or null.
    virtual StyleDataPtr GetStyle(const std::string& name) const;
    // Applies the stored style of that name itself and returns it (now
    // current); throws "Style '" + name + "' not found" when there is none.
    virtual StyleDataPtr SetStyle(const std::string& name, float duration);
    // Makes style current (the object itself, not a copy) and applies it.
    // duration in seconds; 0 or less, or NaN, applies at once and stops a
    // change still running on each styleable. Texts are always set at once.
    virtual void SetStyleData(StyleDataPtr style, float duration);
    // A new style named "empty" holding the values the objects had at start:
    // something to edit and save when no style file exists.
    virtual StyleDataPtr NewStyle() const { return template_->Clone(); }
    // A copy of the list, in load order, then in the order added.
    virtual std::vector<StyleDataPtr> GetStyles() const { return styles_; }

private:
    StyleDataPtr CreateStyleData();
    IStyleable& Styleable(VT_ObjectID id) const;
    void ApplyGroup(const StyleDataVisualGroup& group, const StyleConnector& connector,
                    const VisualChangerPtr& changer);
    // Index into styles_ of the first style of that name, or -1.
    std::ptrdiff_t IndexOf(const std::string& name) const;

    StyleableLookup styleables_;
    StyleChanger& changer_;
    StyleModifier& modifier_;
    std::vector<StyleDataPtr> styles_;
    StyleDataPtr template_;
    StyleDataPtr current_;
};

}  // namespace Vistrel
