/*
 * Pages radio boxes of a checkbox group. The constructor adds four header controls (caption, page
 * line, "<", ">") before any item. Each added radio box is found by id, hooked for hover
 * forwarding and appended to items_. UpdatePages then stacks the items under the header, shows
 * only the current page's items and refreshes the buttons and page line; the buttons change
 * currentPage_ and call it again.
 */
#include "GameEngine2D/Widgets/List.h"

#include <algorithm>

#include "Common/Color.h"
#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Widgets/Button.h"
#include "GameEngine2D/Widgets/Checkbox.h"
#include "GameEngine2D/Widgets/Label.h"

namespace GameEngine2D {

using Common::Helper;
using Common::MyLog;
using Common::Point3D;

namespace {

const char* const kHover = "itemHover";

}  // namespace

List::List(Frame* frame, const std::string& name, const std::string& caption, const Common::Rect& rect,
           bool allowNone, bool multiSelect, SelectionChanged onSelectionChanged)
    : CheckBoxGroup(name, frame, rect, allowNone, multiSelect, std::move(onSelectionChanged)) {
    // Header controls sit relative to the right edge, e.g. width 200 puts the page line at x 156,
    // "<" at 166 and ">" at 187.
    const float w = rect.Size().X();
    AddLabel(caption, Point3D(0.0f, 0.0f, 0.0f), caption, true);
    AddLabel("Seite 0 von 0", Point3D(w - 44.0f, 0.0f, 0.0f), "pageInfo", true);
    AddButton("<", Point3D(w - 34.0f, 0.0f, 0.0f), [this] {
        currentPage_ -= 1;
        UpdatePages();
    });
    AddButton(">", Point3D(w - 13.0f, 0.0f, 0.0f), [this] {
        currentPage_ += 1;
        UpdatePages();
    });
    // Taken by place, not by name: a caption named like a header control
    // must not stand in for it.
    const auto& controls = ControlList();
    pageLabel_ = std::static_pointer_cast<Label>(controls[1]);
    const auto& pageText = pageLabel_->GetTextNode();
    pageText->SetLeftAligned(false);
    pageText->SetColor(Common::Color::ClampAdd(pageText->Color(), Common::Color(0, 0, 0, -64)));
    prevButton_ = std::static_pointer_cast<Button>(controls[2]);
    nextButton_ = std::static_pointer_cast<Button>(controls[3]);
}

void List::Dispose(GameEngine& engine) {
    MyLog::Info("Dispose li");
    // Handlers are removed while items_ still lists the boxes; the key (this, kHover) matches the
    // one AddItem registered.
    for (const auto& item : items_) item->OnMouseOver().Remove(this, kHover);
    items_.clear();
    ControlList().clear();
    itemMouseOver_.RemoveAllHandlers();
    CheckBoxGroup::Dispose(engine);
    MyLog::Info("Dispose li end");
}

List& List::AddRadioButton(const std::string& name, const std::string& text, const Point3D& pos, uint16_t id,
                           bool checked, const std::string& picturePath, const std::string& checkPicturePath) {
    CheckBoxGroup::AddRadioButton(name, text, pos, id, checked, picturePath, checkPicturePath);
    AddItem(id);
    return *this;
}

List& List::AddNodeItem(const std::shared_ptr<Node>& labelNode, uint16_t id, bool checked) {
    AddNodeRadioButton(labelNode, id, checked);
    AddItem(id);
    return *this;
}

void List::AddItem(uint16_t id) {
    const auto control = GetControlById(id);
    auto box = std::dynamic_pointer_cast<Checkbox>(control);
    // GetControlById throws when no control has the id; a duplicate id resolves to the earlier
    // box, which is already an item, so it fails here.
    if (!box || std::find(items_.begin(), items_.end(), box) != items_.end()) {
        throw Common::Error("ControlId " + Helper::IntToString(id, 0) + " already in Group: " + Name());
    }
    items_.push_back(box);
    box->OnMouseOver().Add(this, kHover, [this](Control* item, bool inside) { OnItemHover(item, inside); });
    UpdatePages();
}

void List::OnItemHover(Control* control, bool inside) {
    // The id is narrowed to uint16_t, the type of the ids given to AddRadioButton.
    itemMouseOver_.Fire(static_cast<uint16_t>(control->GetControlId()), inside);
}

void List::Clear() {
    MyLog::Info("Clear, " + Name());
    const auto items = items_;
    for (const auto& item : items) {
        // Each hover handler is dropped before RemoveControl disposes and detaches the box; the
        // loop walks a copy of items_.
        item->OnMouseOver().Remove(this, kHover);
        RemoveControl(item);
    }
    items_.clear();
    UpdatePages();
    MyLog::Info("Clear end, " + Name());
}

void List::ShowPageInfo(bool value) { pageLabel_->SetVisible(value); }

void List::UpdatePages() {
    const float y0 = pageLabel_->Size().Y() + 2.0f * spacing_;
    const float height = Size().Y();
    float y = y0;
    int32_t page = 1;
    for (const auto& item : items_) {
        const Point3D size = item->Size();
        y += size.Y();
        if (height < y) {
            page += 1;
            y = y0 + size.Y();
        }
        if (page == currentPage_) {
            item->SetVisible(true);
            item->SetPosition(Point3D(item->Position().X(), y - size.Y(), 0.0f));
        } else {
            item->SetVisible(false);
        }
        y += spacing_;
    }
    // With no items the count stays 1; each button is enabled only when a neighbouring page
    // exists.
    pageCount_ = page;
    prevButton_->SetEnabled(currentPage_ > 1);
    nextButton_->SetEnabled(currentPage_ < pageCount_);
    pageLabel_->GetTextNode()->SetText("Seite " + Helper::IntToString(currentPage_, 0) + " von " +
                                       Helper::IntToString(pageCount_, 0));
}

}  // namespace GameEngine2D
