#pragma once

#include "ui/PictureLoader.h"
#include "ui/ToolWindow.h"
#include "generators/hotspot/HotSpotMap.h"

#include <QUndoStack>

#include <memory>

namespace Ui {
class HotSpotMapWindow;
}

namespace vorlik::hotspot {

class HotSpotCanvas;

// The hot-spot editor: the picture at its real size, rectangles drawn and adjusted on it, their links
// beside it. Every change of the areas goes through one undo stack. The areas are mirrored into the
// hidden CSV box the tool logic reads, which is also where the command line puts them.
class HotSpotMapWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit HotSpotMapWindow(Services& services, QWidget* parent = nullptr);
    ~HotSpotMapWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

    const QList<Area>& areas() const { return m_areas; }
    int selectedArea() const { return m_selected; }
    HotSpotCanvas* canvas() const { return m_canvas; }
    QUndoStack& undoStack() { return m_undo; }
    const PictureLoader& picture() const { return m_loader; }

    // Replaces the areas and the selection; what the undo stack's commands call.
    void setAreas(const QList<Area>& areas, int selected);

private:
    // Records a change of the areas. Changes with the same merge key on the same area (typing into
    // one box) become one step.
    void change(const QList<Area>& after, int selected, const QString& what, int mergeKey = -1);
    void select(int index);
    void refresh();
    void showSelected();
    void pictureStateChanged();
    void addressChanged();
    void importCode();
    void kindChosen(int index);
    void layoutChanged();
    void copyAnchor();
    void areasTextChanged();
    void geometryEdited();
    void removeSelected();
    struct SizedGeneration;
    FormState withPictureSize(FormState state) const;
    void afterOutcome(const Outcome& outcome);

    std::unique_ptr<Ui::HotSpotMapWindow> ui;
    QSize m_importedSize; // what imported code stated for a picture still on its way (empty: nothing waits)
    QString m_importedPicture;
    HotSpotCanvas* m_canvas = nullptr;
    PictureLoader m_loader;
    QUndoStack m_undo;
    QList<Area> m_areas;
    int m_selected = -1;
    bool m_refreshing = false;
    std::shared_ptr<HotSpotMap> m_tool = std::make_shared<HotSpotMap>(); // shared with background generations
};

} // namespace vorlik::hotspot
