#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Vector3.h"

namespace Vistrel {

// The kind of a timed label, as written into the session settings.
enum class Label_Type : int32_t {
    Text = 0,
    Picture = 1,
    Style = 2,
};

inline std::string ToString(Label_Type type) { return std::to_string(static_cast<int32_t>(type)); }

// One timed label of a record session. Times are seconds from the song's
// start (possibly negative): fade-in data (start, length, unused), fade-out
// data (start, length, unused); the label ends at fade-out start + length.
class LabelBase {
public:
    virtual ~LabelBase() = default;

    LabelBase(const LabelBase&) = delete;
    LabelBase& operator=(const LabelBase&) = delete;

    virtual Label_Type GetLabelType() const;
    // Screen position in pixels of the label's node; z goes to the node too.
    virtual void SetPosition(const Common::Vector3& position);
    virtual Common::Vector3 GetPosition() const;
    virtual void SetFadeInData(const Common::Vector3& fadeIn);
    virtual Common::Vector3 GetFadeInData() const;
    virtual void SetFadeOutData(const Common::Vector3& fadeOut);
    virtual Common::Vector3 GetFadeOutData() const;

protected:
    explicit LabelBase(Label_Type type) : type_(type) {}

private:
    Label_Type type_;
    Common::Vector3 position_{0.0f, 0.0f, 0.0f};
    Common::Vector3 fadeIn_{0.0f, 0.0f, 0.0f};
    Common::Vector3 fadeOut_{0.0f, 0.0f, 0.0f};
};

using LabelPtr = std::shared_ptr<LabelBase>;

}  // namespace Vistrel
