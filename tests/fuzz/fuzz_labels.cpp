// settingsSession.txt: the record session's timed labels as it loads them,
// their schedule on screen at several moments, the font a text label asks
// for, and a save that must load again with every label and its kind.

#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GameEngine2D/Video/FontManager.h"
#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/LabelText.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/System/ScreenLabelsMath.h"

using namespace Vistrel;

namespace {

void Schedule(const RecordSession& session, const std::vector<LabelPtr>& labels) {
    GameEngine2D::FontManager fonts;
    const float end = session.GetSongLength() + session.GetTail();
    for (const LabelPtr& label : labels) {
        const auto fadeIn = label->GetFadeInData();
        const auto fadeOut = label->GetFadeOutData();
        for (const float t : {-session.GetLeadIn(), fadeIn.x, fadeIn.x + fadeIn.y / 2.0f, fadeOut.x,
                              fadeOut.x + fadeOut.y / 2.0f, end}) {
            ScreenLabelsMath::IsActive(fadeIn, fadeOut, t);
            ScreenLabelsMath::Show(fadeIn, fadeOut, t);
        }
        if (const auto* text = dynamic_cast<const LabelText*>(label.get())) {
            ScreenLabelsMath::TextColor(text->GetColor());
            try {
                fonts.GetOrCreateFont(text->GetFont(), text->GetFontSize(), Common::Color(255, 255, 255, 255));
            } catch (const Common::Error& error) {
                Fuzz::Refused(error);
                // The label is left out on screen.
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    // Text labels name it.
    Fuzz::ProvideFont();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::InScratch scratch;
    Fuzz::WriteFile(RecordSession::SettingsFile, Fuzz::AsText(data, size));

    std::vector<LabelPtr> loaded;
    {
        RecordSession session;
        loaded = session.GetDataLabels()->GetLabels();
        session.ComputeLabelExtents(loaded);
        Schedule(session, loaded);
        session.Save();
    }

    const RecordSession again;
    const auto reloaded = again.GetDataLabels()->GetLabels();
    if (reloaded.size() != loaded.size()) {
        Fuzz::Fail(std::to_string(loaded.size()) + " labels saved, " + std::to_string(reloaded.size()) + " loaded");
    }
    for (size_t i = 0; i < loaded.size(); ++i) {
        if (loaded[i]->GetLabelType() != reloaded[i]->GetLabelType()) {
            Fuzz::Fail("label " + std::to_string(i) + " changed its kind");
        }
    }
    return 0;
}
