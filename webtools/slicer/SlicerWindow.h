#pragma once

#include "ui/ToolWindow.h"
#include "webtools/slicer/DetailSlicer.h"

#include <QUndoStack>

#include <atomic>
#include <memory>
#include <vector>

namespace Ui {
class SlicerWindow;
}

namespace vorlik {
class WorkProgress;
}

namespace vorlik::slicer {

class SlicerCanvas;

// 详情长图切片: pictures stitched into one long picture, shown scaled to the window with its cut lines
// and hot-spot areas; the cuts and areas change through one undo stack. The pictures are read on a worker
// and the slices are written on one, so the window stays usable; the files, cuts and areas are mirrored
// into the hidden boxes the tool logic reads, which is also where the command line puts them.
class SlicerWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit SlicerWindow(Services& services, QWidget* parent = nullptr);
    ~SlicerWindow() override;

    std::optional<Outcome> generate(const FormState& state) override;

    // What a seller adds with the dialog, by dropping or by pasting.
    void addPictures(const QStringList& files);
    const QStringList& pictures() const { return m_files; }
    // The long picture as shown, once it has been read; null while reading or without pictures.
    const QImage& longPicture() const { return m_picture.image; }
    bool loading() const { return m_loading; }
    const QList<int>& cuts() const { return m_cuts; }
    QList<Cut> cutLines() const;
    const QList<Area>& areas() const { return m_areas; }
    double scale() const { return m_scale; }
    SlicerCanvas* canvas() const { return m_canvas; }
    QUndoStack& undoStack() { return m_undo; }
    const WorkProgress& progress() const { return *m_progress; }
    bool exporting() const { return m_exporting; }
    // The slices written by the last export that finished, with their sizes.
    QList<SliceFile> exported() const { return m_lastExport && m_lastExport->finished ? m_lastExport->result.files : QList<SliceFile>(); }

    // What the undo stack's commands set.
    struct Edit {
        QList<int> cuts;
        QList<Area> areas;
        friend bool operator==(const Edit&, const Edit&) = default;
    };
    void setEdit(const Edit& edit, int selectedArea, int selectedCut);

signals:
    void pictureLoaded(); // the long picture has been read (or could not be)

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct CodeCopy;
    void change(const Edit& after, const QString& what, int selectedArea, int selectedCut, int mergeKey = -1);
    void startLoading();
    void loaded(LongPicture picture, std::vector<bool> quiet, quint64 id);
    void showFiles();
    void showView();
    void refresh();
    void showSelectedArea();
    void recut();
    int toView(int row) const;
    int toPicture(int y) const;
    int placeCut(int y, bool free);
    void paste();
    void startExport();
    void exportFinished();

    std::unique_ptr<Ui::SlicerWindow> ui;
    SlicerCanvas* m_canvas = nullptr;
    QUndoStack m_undo;
    QStringList m_files;
    LongPicture m_picture;
    std::vector<bool> m_quiet;
    QList<int> m_cuts;
    QList<Area> m_areas;
    int m_selectedArea = -1;
    int m_selectedCut = -1;
    double m_scale = 1.0;
    int m_loadedWidth = 0;
    bool m_loading = false;
    bool m_cutsFromOutside = false;
    bool m_mirroring = false;
    quint64 m_loadId = 0;
    std::pair<int, int> m_placed{-1, -1}; // the last canvas row placed, and its picture row
    std::shared_ptr<WorkProgress> m_progress;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    // The export running or done last; filled by its worker, read here once it has finished.
    struct ExportJob {
        ExportResult result;
        std::atomic<bool> finished{false};
    };
    std::shared_ptr<ExportJob> m_lastExport;
    bool m_exporting = false;
};

} // namespace vorlik::slicer
