/*
 * Pins down how a tree of scene nodes is owned, ordered, copied and flagged, without a scene or a
 * view around it. Roots mostly live on the stack and own the children added to them, so a test
 * deletes by hand only what it has detached. New children go to the front, which is why the
 * expected lists run opposite to the order of the calls. Nodes of a counting subclass write their
 * names into a list when they die, which shows both whether and in what order nodes are deleted.
 */
#include <model/scene_node.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A node that records its destruction.
class CountedNode : public SceneNode {
public:
    // The list belongs to the test and must outlive the node, which writes to it while being
    // destroyed.
    CountedNode(const QString& name, std::vector<QString>* gone) : SceneNode(name), gone_(gone) {}
    // This body runs before the base destructor, so the name can still be read, and a parent is
    // recorded before the children that its base destructor deletes.
    ~CountedNode() override { gone_->push_back(name()); }

private:
    std::vector<QString>* gone_;
};

QStringList names(const QList<SceneNode*>& nodes) {
    QStringList result;
    for (const SceneNode* node : nodes) result.append(node->name());
    return result;
}

TEST(SceneNodeTest, StartsDetachedWithTheRightToolheadAndNoFlags) {
    const SceneNode node("part");
    EXPECT_EQ(node.name(), "part");
    EXPECT_FALSE(node.isSelectable());
    EXPECT_FALSE(node.isSelected());
    EXPECT_FALSE(node.isHovered());
    EXPECT_EQ(node.toolhead(), 1);
    EXPECT_EQ(node.parent(), nullptr);
    EXPECT_TRUE(node.children().isEmpty());
    EXPECT_TRUE(node.transform().translation.isZero());
    // Eigen keeps quaternion coefficients in the order x, y, z, w, so (0, 0, 0, 1) is the identity
    // rotation.
    EXPECT_TRUE(node.transform().rotation.coeffs().isApprox(Eigen::Vector4f(0, 0, 0, 1)));
    EXPECT_TRUE(node.transform().scale.isOnes());
}

// Eigen may use aligned vector instructions on fixed-size members such as a float quaternion, and
// these fault on a misaligned address. The nodes stay alive in the vector, so each allocation gets
// a new address, and clones are checked as well as nodes made with new.
TEST(SceneNodeTest, NodesAreSixteenByteAligned) {
    std::vector<std::unique_ptr<SceneNode>> nodes;
    for (int i = 0; i < 16; ++i) {
        nodes.emplace_back(new SceneNode("n"));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(nodes.back().get()) % 16, 0u);
        nodes.emplace_back(nodes.back()->cloneTree());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(nodes.back().get()) % 16, 0u);
    }
}

TEST(SceneNodeTest, AddChildPrependsAndMovesANodeFromItsOldParent) {
    SceneNode a("a");
    SceneNode b("b");
    auto* first = new SceneNode("first");
    auto* second = new SceneNode("second");
    a.addChild(first);
    a.addChild(second);
    EXPECT_EQ(names(a.children()), QStringList({"second", "first"}));
    EXPECT_EQ(first->parent(), &a);

    b.addChild(new SceneNode("other"));
    // The node still belongs to a here. Adding it to b has to take it out of a's list, or both
    // parents would own it and delete it.
    b.addChild(first);
    EXPECT_EQ(names(a.children()), QStringList({"second"}));
    EXPECT_EQ(names(b.children()), QStringList({"first", "other"}));
    EXPECT_EQ(first->parent(), &b);
}

TEST(SceneNodeTest, CloneTreeKeepsOrderFlagsAndTransformsButNotHover) {
    SceneNode root("root");
    root.setSelectable(true);
    auto* inner = new SceneNode("inner");
    inner->setSelectable(true);
    inner->transform().translation = Eigen::Vector3f(1, 2, 3);
    inner->setToolhead(LEFT_TOOLHEAD);
    inner->addChild(new SceneNode("leaf"));
    root.addChild(new SceneNode("older"));
    root.addChild(inner);
    // Comes after the children are added, because the selection is passed down to the children
    // present at the time of the call.
    root.setSelected(true);
    inner->setHovered(true);

    const std::unique_ptr<SceneNode> copy(root.cloneTree());
    EXPECT_EQ(names(copy->children()), QStringList({"inner", "older"}));
    SceneNode* innerCopy = copy->children().first();
    EXPECT_NE(innerCopy, inner);
    EXPECT_EQ(innerCopy->parent(), copy.get());
    EXPECT_EQ(names(innerCopy->children()), QStringList({"leaf"}));
    EXPECT_EQ(innerCopy->children().first()->parent(), innerCopy);
    EXPECT_TRUE(innerCopy->isSelected());
    EXPECT_FALSE(innerCopy->isHovered());
    EXPECT_EQ(innerCopy->toolhead(), LEFT_TOOLHEAD);
    EXPECT_EQ(innerCopy->transform().translation, Eigen::Vector3f(1, 2, 3));
    // The copy is a root of its own, owned by the caller through the unique_ptr.
    EXPECT_EQ(copy->parent(), nullptr);
    // The source is untouched.
    EXPECT_TRUE(inner->isHovered());
}

TEST(SceneNodeTest, DeletingAParentDeletesEveryChildOnceAndDetachesItself) {
    std::vector<QString> gone;
    SceneNode holder("holder");
    auto* parent = new CountedNode("parent", &gone);
    holder.addChild(parent);
    for (const char* name : {"c1", "c2", "c3"}) parent->addChild(new CountedNode(name, &gone));
    // The first child is c3, the last one added, so the grandchild hangs below c3 and is recorded
    // right after it.
    parent->children().first()->addChild(new CountedNode("grandchild", &gone));

    delete parent;
    EXPECT_EQ(gone, (std::vector<QString>{"parent", "c3", "grandchild", "c2", "c1"}));
    EXPECT_TRUE(holder.children().isEmpty());
}

TEST(SceneNodeTest, RemoveDescendantDetachesWithoutDeleting) {
    std::vector<QString> gone;
    SceneNode root("root");
    auto* group = new SceneNode("group");
    auto* deep = new CountedNode("deep", &gone);
    group->addChild(deep);
    root.addChild(group);

    SceneNode stranger("stranger");
    // A node outside the tree gives null and changes nothing.
    EXPECT_EQ(root.removeDescendant(&stranger), nullptr);
    EXPECT_EQ(root.removeDescendant(deep), deep);
    EXPECT_EQ(deep->parent(), nullptr);
    EXPECT_TRUE(group->children().isEmpty());
    EXPECT_TRUE(gone.empty());
    // The removed node has no parent left to delete it, so the test must.
    delete deep;
}

TEST(SceneNodeTest, ReplaceChildKeepsThePositionAndLeavesParentsToTheCaller) {
    SceneNode root("root");
    auto* a = new SceneNode("a");
    auto* b = new SceneNode("b");
    root.addChild(a);
    root.addChild(b);
    auto* c = new SceneNode("c");
    SceneNode notAChild("x");

    EXPECT_EQ(root.replaceChild(&notAChild, c), nullptr);
    EXPECT_EQ(names(root.children()), QStringList({"b", "a"}));

    EXPECT_EQ(root.replaceChild(a, c), a);
    EXPECT_EQ(names(root.children()), QStringList({"b", "c"}));
    // Only the list has changed so far: root lists c, but a still names root as its parent and c
    // names none. The two setParent calls below complete the swap, after which a is the test's to
    // delete and c goes with root.
    EXPECT_EQ(a->parent(), &root);
    EXPECT_EQ(c->parent(), nullptr);
    a->setParent(nullptr);
    c->setParent(&root);
    delete a;
}

TEST(SceneNodeTest, SelectionSkipsNodesThatAreNotSelectable) {
    SceneNode root("root");
    auto* part = new SceneNode("part");
    auto* selectableChild = new SceneNode("selectable child");
    auto* fixedChild = new SceneNode("fixed child");
    auto* underFixed = new SceneNode("under fixed");
    part->setSelectable(true);
    selectableChild->setSelectable(true);
    underFixed->setSelectable(true);
    fixedChild->addChild(underFixed);
    part->addChild(selectableChild);
    part->addChild(fixedChild);
    root.addChild(part);

    root.setSelected(true);  // not selectable: nothing below is visited
    EXPECT_FALSE(part->isSelected());
    EXPECT_FALSE(selectableChild->isSelected());

    part->setSelected(true);
    EXPECT_TRUE(part->isSelected());
    EXPECT_TRUE(selectableChild->isSelected());
    // The walk stops at a node that is not selectable, so the selectable node below it is not
    // reached either. It still counts as selected through its ancestor part.
    EXPECT_FALSE(fixedChild->isSelected());
    EXPECT_FALSE(underFixed->isSelected());
    EXPECT_TRUE(underFixed->selectedOrAncestorSelected());
    EXPECT_FALSE(root.selectedOrAncestorSelected());

    root.setHovered(true);
    EXPECT_FALSE(root.isHovered());
    // Unlike selection, hovering marks the one node and is not passed down; children learn of it
    // by asking their ancestors.
    part->setHovered(true);
    EXPECT_TRUE(part->isHovered());
    EXPECT_FALSE(selectableChild->isHovered());
    EXPECT_TRUE(selectableChild->hoveredOrAncestorHovered());
    EXPECT_FALSE(root.hoveredOrAncestorHovered());
}

TEST(SceneNodeTest, AChildlessNodeHasNoBoundsAndItsTranslationAsCentre) {
    SceneNode node("empty");
    node.transform().translation = Eigen::Vector3f(3, -4, 5);
    EXPECT_FALSE(node.hasMesh());
    EXPECT_TRUE(node.localBounds().isEmpty());
    EXPECT_TRUE(node.minimalBounds().isEmpty());
    EXPECT_EQ(node.center(), QVector3D(3, -4, 5));

    // A group centre is the mean of its children's centres, placed by the
    // group's own transform.
    auto* left = new SceneNode("left");
    auto* right = new SceneNode("right");
    left->transform().translation = Eigen::Vector3f(-2, 0, 0);
    right->transform().translation = Eigen::Vector3f(6, 2, 0);
    node.addChild(left);
    node.addChild(right);
    // The mean of (-2, 0, 0) and (6, 2, 0) is (2, 1, 0); the group's translation (3, -4, 5) takes
    // it to (5, -3, 5).
    EXPECT_EQ(node.center(), QVector3D(5, -3, 5));
}

}  // namespace
