#pragma once

#include <QAbstractItemModel>

#include <memory>

class Scene;

// A read-only item model over the live node tree of a scene, for looking
// inside a running editor. The scene's root node ("SceneRoot") is the
// invisible root, so the top-level rows are its children; an index's
// internal pointer is its SceneNode. Nothing is copied: every query walks
// the nodes as they are at that moment.
//
// Columns: "Scene Node" (name), "Sel" (selection picture of a selectable
// node), "Transform" and "Bounds" (texts of mesh nodes only).
//
// Undo and redo put a new parts tree in the old one's place, so every
// updated() of the scene resets the model: no index made before it is
// valid after it. When the scene goes first, the model turns empty.
// GUI thread only.
class SceneHierarchyModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit SceneHierarchyModel(Scene* scene, QObject* parent = nullptr);
    ~SceneHierarchyModel() override;

    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private slots:
    void update();

private:
    class Private;
    std::unique_ptr<Private> d;
};
