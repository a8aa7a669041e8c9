/*
 * Answers a view's questions about a scene's node tree straight from the nodes. index() stores a
 * node's address in each model index, and parent(), rowCount() and data() read it back, so an
 * index is good only while its node lives. update() resets the model when the scene changes or
 * ends, which makes views drop the indexes they hold. An invalid index stands for the scene's
 * root.
 */
#include "view/scene_hierarchy_model.h"

#include "model/mesh_node.h"
#include "model/scene_node.h"
#include "model/scene.h"

#include <QPixmap>
#include <QPointer>
#include <QVector3D>

namespace {

constexpr int kColumnCount = 4;
// The values are the column numbers the views use; kColumnCount has to grow with them.
enum Column { kNameColumn = 0, kSelectionColumn = 1, kTransformColumn = 2, kBoundsColumn = 3 };

// Four significant digits: 123.456 becomes 123.5 and 0.00001234 becomes 1.234e-05.
QString number(float value) { return QString().setNum(double(value), 'g', 4); }

QString vectorText(float x, float y, float z) {
    return QObject::tr("(%1, %2, %3)").arg(number(x), number(y), number(z));
}

QString vectorText(const QVector3D& v) { return vectorText(v.x(), v.y(), v.z()); }

QString vectorText(const Eigen::Vector3f& v) { return vectorText(v.x(), v.y(), v.z()); }

// The scalar part w comes first, then x, y and z.
QString quaternionText(const Eigen::Quaternionf& q) {
    return QObject::tr("(%1, %2, %3, %4)")
        .arg(number(q.w()), number(q.x()), number(q.y()), number(q.z()));
}

// Meant for valid indexes of this model; an invalid index carries a null pointer.
SceneNode* nodeOf(const QModelIndex& index) {
    return static_cast<SceneNode*>(index.internalPointer());
}

}  // namespace

class SceneHierarchyModel::Private {
public:
    explicit Private(Scene* scene) : scene(scene) {}

    // The node whose children are the rows under `parent`; null once the
    // scene is gone.
    SceneNode* parentNode(const QModelIndex& parent) const {
        if (parent.isValid()) return nodeOf(parent);
        return scene ? scene->sceneRoot() : nullptr;
    }

    // Already null when the scene emits destroyed(), so the reset made then finds no root and no
    // rows.
    QPointer<Scene> scene;
};

SceneHierarchyModel::SceneHierarchyModel(Scene* scene, QObject* parent)
    : QAbstractItemModel(parent), d(std::make_unique<Private>(scene)) {
    connect(scene, &Scene::updated, this, &SceneHierarchyModel::update);
    // The nodes go with the scene: the views drop their indexes of them.
    connect(scene, &QObject::destroyed, this, &SceneHierarchyModel::update);
}

SceneHierarchyModel::~SceneHierarchyModel() = default;

QModelIndex SceneHierarchyModel::index(int row, int column, const QModelIndex& parent) const {
    // Checks row and column against rowCount() and columnCount(), so anything out of range gives
    // an invalid index.
    if (!hasIndex(row, column, parent)) return QModelIndex();
    const SceneNode* parentNode = d->parentNode(parent);
    SceneNode* child = parentNode ? parentNode->children().value(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex SceneHierarchyModel::parent(const QModelIndex& index) const {
    if (!index.isValid() || !d->scene) return QModelIndex();
    SceneNode* parentNode = nodeOf(index)->parent();
    // The root has no index of its own, so its children report an invalid parent, which marks them
    // as top-level rows.
    if (!parentNode || parentNode == d->scene->sceneRoot()) return QModelIndex();
    const SceneNode* grandparent = parentNode->parent();
    // The row is the parent's place among its own siblings: if it is the third child of its
    // parent, the result is row 2. The search is linear in the number of siblings.
    const int row = grandparent ? grandparent->children().indexOf(parentNode) : -1;
    // Column 0, to agree with rowCount(), which gives children to that column alone.
    return row < 0 ? QModelIndex() : createIndex(row, 0, parentNode);
}

int SceneHierarchyModel::rowCount(const QModelIndex& parent) const {
    // Only the first column has children. The invalid root index has column -1 and passes this
    // test.
    if (parent.column() > 0) return 0;
    const SceneNode* node = d->parentNode(parent);
    return node ? node->children().size() : 0;
}

int SceneHierarchyModel::columnCount(const QModelIndex&) const { return kColumnCount; }

QVariant SceneHierarchyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= kColumnCount) return QVariant();
    const SceneNode* node = nodeOf(index);
    switch (index.column()) {
        case kNameColumn:
            if (role == Qt::DisplayRole) return node->name();
            if (role == Qt::DecorationRole) return QPixmap();
            return QVariant();
        case kSelectionColumn:
            if (role != Qt::DecorationRole) return QVariant();
            // A node that cannot be selected gets an empty picture, which sets it apart from one
            // that is merely unselected.
            if (!node->isSelectable()) return QPixmap();
            return QPixmap(node->isSelected()
                               ? QStringLiteral(":/scene_nodes/scene_node_selected.png")
                               : QStringLiteral(":/scene_nodes/scene_node_unselected.png"));
        default:
            break;
    }
    // The two remaining columns have text for mesh nodes only; the cells of other nodes stay
    // empty.
    const auto* mesh = dynamic_cast<const MeshNode*>(node);
    if (role != Qt::DisplayRole || !mesh) return QVariant();
    if (index.column() == kTransformColumn) {
        const LibZaziv::Transform& transform = mesh->transform();
        return tr("Loc %1\nRot %2\nScl %3")
            .arg(vectorText(transform.translation), quaternionText(transform.rotation),
                 vectorText(transform.scale));
    }
    // Columns from kColumnCount upwards were refused at the top and the others have returned, so
    // this is kBoundsColumn.
    const Vantrell::BoundingBox local = mesh->localBounds();
    const Vantrell::BoundingBox minimal = mesh->minimalBounds();
    return tr("Local min %1\nLocal max %2\nMinml min %3\nMinml max %4")
        .arg(vectorText(local.min()), vectorText(local.max()), vectorText(minimal.min()),
             vectorText(minimal.max()));
}

QVariant SceneHierarchyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    switch (section) {
        case kNameColumn:
            return tr("Scene Node");
        case kSelectionColumn:
            return tr("Sel");
        case kTransformColumn:
            return tr("Transform");
        case kBoundsColumn:
            return tr("Bounds");
        default:
            return QVariant();
    }
}

void SceneHierarchyModel::update() {
    // Undo and redo have already deleted the nodes that the views' indexes
    // point at, so nothing is moved: everything is asked anew.
    beginResetModel();
    endResetModel();
}
