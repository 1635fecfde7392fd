/*
 * Builds a tree in which an owner holds raw pointers to its components and frees them. Insertion
 * and removal run through Notification, which passes each event down the owned subtree, while
 * freeNotifies_ links components outside that tree, each listing the other. Destruction has a
 * fixed order: the subtree is marked, linked peers are told, owned components are freed, and only
 * then does the component leave its own owner.
 */
#include "ui/core/Component.h"

#include <algorithm>

namespace trelvix {

TComponent::TComponent(TComponent* owner) {
  // Derived constructors have not run yet, so whoever receives this opInsert sees only the
  // TComponent part of the new object.
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Those who asked to hear of this component's end are told first; the list
  // may change while they are told.
  while (!freeNotifies_.empty()) {
    TComponent* peer = freeNotifies_.back();
    freeNotifies_.pop_back();
    // The peer's back link goes before the call, so the peer cannot later notify this dying
    // object.
    std::erase(peer->freeNotifies_, this);
    peer->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Free() {
  Destroying();
  delete this;
}

void TComponent::Destroying() {
  // Free() has usually marked the subtree already; the flag makes the destructor's second call
  // return at once.
  if (Has(csDestroying)) return;
  state_ |= csDestroying;
  for (TComponent* component : components_) component->Destroying();
}

void TComponent::SetName(const std::wstring& name) { name_ = name; }

void TComponent::SetDesigning(bool designing) {
  if (designing)
    state_ |= csDesigning;
  else
    state_ &= ~csDesigning;
  for (TComponent* component : components_) component->SetDesigning(designing);
}

TComponent* TComponent::FindComponent(std::wstring_view name) const {
  // Unnamed components have an empty name, so an empty search would otherwise match the first of
  // them.
  if (name.empty()) return nullptr;
  // Searches direct children only and ignores case: "OKBUTTON" finds "OkButton".
  for (TComponent* component : components_)
    if (component->name_.size() == name.size() &&
        CompareStringOrdinal(component->name_.data(), static_cast<int>(name.size()), name.data(),
                             static_cast<int>(name.size()), TRUE) == CSTR_EQUAL)
      return component;
  return nullptr;
}

void TComponent::Loaded() { state_ &= ~csLoading; }

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component) std::erase(freeNotifies_, component);
  // The owner passes every notification on to what it owns. Iterate by index:
  // a notified component may free others.
  for (size_t i = 0; i < components_.size(); ++i)
    components_[i]->Notification(component, operation);
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
    freeNotifies_.push_back(component);
  if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
      component->freeNotifies_.end())
    component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  std::erase(freeNotifies_, component);
  std::erase(component->freeNotifies_, this);
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  // Design state is only switched on here; joining an owner that is not designing leaves the
  // component's flag alone.
  if (Has(csDesigning)) component->SetDesigning(true);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  // Sent while the component is still listed and owned, so it receives its own removal too.
  Notification(component, TOperation::opRemove);
  std::erase(components_, component);
  component->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    // Detaching first clears owner_, so the destructor does not call back into this owner, and the
    // loop shrinks on each pass.
    RemoveComponent(last);
    last->Free();
  }
}

namespace {
void SetNameProperty(TPersistent& self, const TPropertyValue& value, TFormReader&) {
  static_cast<TComponent&>(self).SetName(value.Text);
}
const TPropertyInfo kComponentProperties[] = {{L"Name", &SetNameProperty}};
} // namespace

const TPropertyMap& TComponent::ClassProperties() {
  // Built on first call, so the base map exists whatever the order of static initialization.
  static const TPropertyMap map{&TPersistent::ClassProperties(), kComponentProperties};
  return map;
}

} // namespace trelvix
