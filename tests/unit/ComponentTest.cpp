/*
 * Exercises ownership and notification between components by writing what happens into a log and
 * comparing the lines. Probe adds a line when it is destroyed, loaded or told about another
 * component, and the tests clear the log right before the step they examine. The log is declared
 * ahead of the probes because they hold a reference to it and still write to it while they are
 * being freed.
 */
#include "ui/core/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trelvix;

namespace {

// Records what happens to it in a shared log.
class Probe : public TComponent {
public:
  Probe(TComponent* owner, std::wstring name, std::vector<std::wstring>& log)
      : TComponent(owner), log_(log) {
    SetName(name);
  }
  // The base part still exists while this body runs, so the name, the state and the list of owned
  // components can be read. The owned ones are freed only after it, which is why an owner is
  // logged before its children.
  ~Probe() override {
    log_.push_back(L"destroy " + Name() +
                   (Has(csDestroying) ? L" destroying" : L" NOT-destroying"));
    // Those it owns are already marked while this destructor body runs.
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->Has(csDestroying)) log_.push_back(L"child not marked");
  }
  void Notification(TComponent* component, TOperation operation) override {
    // The base goes first and passes the news on to owned components, so their lines come before
    // this one's.
    TComponent::Notification(component, operation);
    // A component can be told about itself as well; those calls are left out of the log.
    if (component != this)
      log_.push_back(Name() + (operation == TOperation::opInsert ? L" insert " : L" remove ") +
                     component->Name());
  }
  void Loaded() override {
    TComponent::Loaded();
    log_.push_back(L"loaded " + Name());
  }

private:
  std::vector<std::wstring>& log_;
};

} // namespace

TEST(Component, OwnerFreesItsComponentsLastCreatedFirst) {
  std::vector<std::wstring> log;
  auto* owner = new Probe(nullptr, L"owner", log);
  new Probe(owner, L"a", log);
  auto* b = new Probe(owner, L"b", log);
  new Probe(b, L"b1", log);
  new Probe(owner, L"c", log);
  // b1 belongs to b, so it does not count here.
  EXPECT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->FindComponent(L"B"), b); // names compare without case
  log.clear();
  owner->Free();
  // Freeing also logs removals, whose order is not the subject here, so only the destruction lines
  // are compared.
  std::vector<std::wstring> destroyed;
  for (const auto& line : log)
    if (line.starts_with(L"destroy") || line == L"child not marked") destroyed.push_back(line);
  // c, b and a go in reverse order of creation. b1 goes as part of b and therefore comes before a.
  EXPECT_EQ(destroyed,
            (std::vector<std::wstring>{L"destroy owner destroying", L"destroy c destroying",
                                       L"destroy b destroying", L"destroy b1 destroying",
                                       L"destroy a destroying"}));
}

TEST(Component, DestroyingIsSetOnEverythingOwnedAsSoonAsDestructionBegins) {
  std::vector<std::wstring> log;
  auto* owner = new Probe(nullptr, L"owner", log);
  auto* child = new Probe(owner, L"child", log);
  auto* grandchild = new Probe(child, L"grandchild", log);
  // A component that watches the grandchild sees its state while the owner goes.
  struct Watcher : TComponent {
    using TComponent::TComponent;
    TComponent* Watched = nullptr;
    bool WasDestroying = false;
    void Notification(TComponent* component, TOperation operation) override {
      TComponent::Notification(component, operation);
      if (component == Watched && operation == TOperation::opRemove)
        WasDestroying = component->Has(csDestroying);
    }
  };
  Watcher watcher(nullptr);
  watcher.Watched = grandchild;
  // The watcher owns nothing and has no owner, so this request is what brings it the news of the
  // grandchild's end.
  watcher.FreeNotification(grandchild);
  EXPECT_FALSE(grandchild->Has(csDestroying));
  owner->Free();
  // The flag starts as false, so this fails both when the state was missing and when no
  // notification came.
  EXPECT_TRUE(watcher.WasDestroying);
  EXPECT_EQ(std::count(log.begin(), log.end(), L"child not marked"), 0);
}

TEST(Component, InsertAndRemoveAreNotifiedThroughTheOwner) {
  std::vector<std::wstring> log;
  TComponentPtr<Probe> owner(new Probe(nullptr, L"owner", log));
  auto* first = new Probe(owner.get(), L"first", log);
  log.clear();
  // Created without a name, so the two expected lines end right after "insert ".
  auto* second = new Probe(owner.get(), L"", log);
  second->SetName(L"second");
  // The owner and what it already owns hear of the newcomer (the owner
  // passes it on before its own handling).
  EXPECT_EQ(log, (std::vector<std::wstring>{L"first insert ", L"owner insert "}));
  log.clear();
  first->Free();
  // Searched for one by one, as the order of these lines is not fixed here.
  EXPECT_NE(std::find(log.begin(), log.end(), L"owner remove first"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), L"second remove first"), log.end());
  // The freed component has left the owner's list, so the owner will not free it a second time.
  EXPECT_EQ(owner->ComponentCount(), 1);
}

TEST(Component, FreeNotificationReachesAComponentOutsideTheOwner) {
  std::vector<std::wstring> log;
  TComponentPtr<Probe> watcher(new Probe(nullptr, L"watcher", log));
  auto* watched = new Probe(nullptr, L"watched", log);
  watcher->FreeNotification(watched);
  log.clear();
  watched->Free();
  // The last line, so the watcher is told after the destructor body of the watched one has run.
  EXPECT_EQ(log.back(), L"watcher remove watched");
  // Both sides forgot each other: freeing the watcher tells only the peers
  // that are still there (the link goes both ways).
  auto* later = new Probe(nullptr, L"later", log);
  // Here the asking side goes first. later never asked for anything, yet it is told, and the exact
  // log shows that no word goes to watched, which is gone.
  watcher->FreeNotification(later);
  log.clear();
  watcher.reset();
  EXPECT_EQ(log,
            (std::vector<std::wstring>{L"destroy watcher destroying", L"later remove watcher"}));
  // It has no owner, so the test must free it.
  later->Free();
}

TEST(Component, LoadedEndsTheLoadingState) {
  std::vector<std::wstring> log;
  TComponentPtr<Probe> probe(new Probe(nullptr, L"p", log));
  // Sets by hand the state that Loaded() has to clear.
  probe->SetLoading();
  EXPECT_TRUE(probe->Has(csLoading));
  probe->Loaded();
  EXPECT_FALSE(probe->Has(csLoading));
  // Probe logs after calling the base, so this line shows the override ran to its end.
  EXPECT_EQ(log.back(), L"loaded p");
}

TEST(Component, DesigningIsInheritedByOwnedComponents) {
  std::vector<std::wstring> log;
  TComponentPtr<Probe> owner(new Probe(nullptr, L"owner", log));
  // Set before the child exists, so the child has to take the state over from its owner when it is
  // created.
  owner->SetDesigning(true);
  auto* child = new Probe(owner.get(), L"child", log);
  EXPECT_TRUE(child->Has(csDesigning));
}
