// The style sides of the dot plane and the screen without their drawing:
// what the style model reads and writes, with no GL context needed.
#pragma once

#include <memory>
#include <string>

#include "Common/Point3D.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/System/PhyWorld.h"
#include "visualiser/System/ScreenStyle.h"
#include "visualiser/Visuals/DotPlaneStyle.h"
#include "visualiser/Visuals/DotStyle.h"
#include "visualiser/Visuals/StyleableVisual.h"

namespace StyleSides {

// Plane sets its id, speed and scale before CreateStyleConnector, so the connector's points start
// from these values rather than unset ones. The test visual uses the same order.
class Plane : public Vistrel::StyleableVisual, public Vistrel::DotPlaneStyle {
public:
    Plane(std::shared_ptr<Vistrel::DotStyle> dots, std::shared_ptr<Vistrel::PhyWorld> phy)
        : StyleableVisual("FBdPlane", Common::Point3D(0.0f, -20.0f, 0.0f), Common::Point3D(0.0f, 0.0f, 0.0f)),
          DotPlaneStyle(std::move(dots), std::move(phy)) {
        SetObjectIdValue(Vistrel::VT_ObjectID::Visual);
        SetSpeedValue(Common::Vector3(0.5f, 0.05f, 0.0f));
        SetScale(Common::Point3D(1.0f, 1.0f, 1.0f));
        CreateStyleConnector();
    }
    // The connector's groups here come from AddVisualStyleItems alone; Plane adds no group of its
    // own after them.
    void AddStyleItems(Vistrel::StyleConnector& connector) override { AddVisualStyleItems(connector); }
    // Left empty, so a style change starts no further work in this object.
    void OnStyleChanged() override {}
};

class Screen : public Vistrel::IStyleable, public Vistrel::ScreenStyle {
public:
    // The connector is made once, at construction, and GetStyleConnector returns that same shared
    // instance on every call.
    Screen() : connector_(MakeStyleConnector()) {}
    std::string GetName() const override { return "screeny"; }
    Vistrel::VT_ObjectID GetObjectId() const override { return Vistrel::VT_ObjectID::Screen; }
    std::shared_ptr<Vistrel::StyleConnector> GetStyleConnector() const override { return connector_; }
    void OnStyleChanged() override {}

private:
    std::shared_ptr<Vistrel::StyleConnector> connector_;
};

}  // namespace StyleSides
