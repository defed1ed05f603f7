#pragma once

#include <memory>
#include <string>

#include "visualiser/_common.h"

namespace Vistrel {

class StyleConnector;

// An object whose look styles drive through its connector.
class IStyleable {
public:
    virtual ~IStyleable() = default;

    // The node name; it prefixes the object's sections in style files.
    virtual std::string GetName() const = 0;
    virtual VT_ObjectID GetObjectId() const = 0;
    // Null until the object has built its connector.
    virtual std::shared_ptr<StyleConnector> GetStyleConnector() const = 0;
    // Called after every step of a timed style change.
    virtual void OnStyleChanged() = 0;
};

}  // namespace Vistrel
