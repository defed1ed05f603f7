#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Vector3.h"
#include "visualiser/Data/LabelBase.h"
#include "visualiser/Data/LabelPic.h"
#include "visualiser/Data/LabelStyle.h"
#include "visualiser/Data/LabelText.h"

namespace Common {
class ConfigGroup;
}

namespace Vistrel {

// The ordered timed labels of a record session. A label's index is its
// number in the session settings ("Label_" + index) and in the overlay's
// node names.
class DataLabels {
public:
    DataLabels() = default;
    virtual ~DataLabels() = default;

    DataLabels(const DataLabels&) = delete;
    DataLabels& operator=(const DataLabels&) = delete;

    // Appends the label a settings group describes. Problems are logged as
    // "LoadLabel, error in ConfigGroup: " + name and the error's text; a
    // label appended before the problem stays. Only a null group throws:
    // Common::IllegalArgument "LoadLabel, cfgGroup is null".
    virtual void LoadLabel(const Common::ConfigGroup* group);
    // Writes label index into group: the common entries, then those of its
    // kind. Line breaks in texts and names become blanks, so the file keeps
    // one entry per line. Throws Common::IllegalArgument for a null group or
    // an index outside the list.
    virtual void SaveLabel(int32_t index, Common::ConfigGroup* group) const;
    virtual std::shared_ptr<LabelText> AddTextLabel(const std::string& font, int32_t fontSize, const std::string& text,
                                                    const Common::Vector3& color);
    virtual std::shared_ptr<LabelPic> AddPicLabel(const std::string& picFile);
    virtual std::shared_ptr<LabelStyle> AddStyleLabel(const std::string& styleName);
    // Later labels move up one index. Throws Common::IllegalArgument for an
    // index outside the list.
    virtual void RemoveLabel(int32_t index);
    // Throws Common::IllegalArgument for an index outside the list.
    virtual LabelPtr GetLabel(int32_t index) const;
    // A copy of the list; the labels themselves are shared.
    virtual std::vector<LabelPtr> GetLabels() const;
    virtual int32_t GetLabelCount() const;

private:
    void CheckIndex(const char* operation, int32_t index) const;

    std::vector<LabelPtr> labels_;
};

}  // namespace Vistrel
