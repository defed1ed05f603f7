#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Event.h"
#include "Common/Rect.h"
#include "GameEngine2D/Widgets/CheckBoxGroup.h"

namespace GameEngine2D {

class Button;
class Checkbox;
class Label;

// A group of radio boxes under a caption, laid out on pages of the list's
// height with "<" and ">" to turn them and a "Seite x von y" line.
class List : public CheckBoxGroup {
public:
    List(Frame* frame, const std::string& name, const std::string& caption, const Common::Rect& rect,
         bool allowNone, bool multiSelect, SelectionChanged onSelectionChanged);

    // The items are children and already disposed: only the handlers go and
    // the lists are emptied.
    void Dispose(GameEngine& engine) override;
    // Adds the box as an item.
    List& AddRadioButton(const std::string& name, const std::string& text, const Common::Point3D& pos, uint16_t id,
                         bool checked, const std::string& picturePath = "",
                         const std::string& checkPicturePath = "") override;

    // Fired with (item id, mouse inside).
    virtual Common::EventAddHandler<uint16_t, bool>& OnItemMouseOver() { return itemMouseOver_.GetAddHandler(); }
    // Removes every item; the page and the selection ids stay.
    virtual void Clear();
    virtual void ShowPageInfo(bool value);
    // As AddRadioButton, with a node as the label.
    virtual List& AddNodeItem(const std::shared_ptr<Node>& labelNode, uint16_t id, bool checked);

    // Takes the radio box of that id as the next item and lays out the pages.
    void AddItem(uint16_t id);
    void UpdatePages();

    int32_t GetCurrentPage() const { return currentPage_; }
    int32_t GetPageCount() const { return pageCount_; }
    const std::vector<std::shared_ptr<Checkbox>>& Items() const { return items_; }

private:
    void OnItemHover(Control* control, bool inside);

    std::shared_ptr<Label> pageLabel_;
    std::shared_ptr<Button> prevButton_;
    std::shared_ptr<Button> nextButton_;
    int32_t currentPage_ = 1;
    int32_t pageCount_ = 1;
    std::vector<std::shared_ptr<Checkbox>> items_;
    float spacing_ = 4.0f;
    Common::Event<uint16_t, bool> itemMouseOver_;
};

}  // namespace GameEngine2D
