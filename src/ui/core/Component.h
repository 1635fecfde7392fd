#pragma once
#include "ui/core/Persistent.h"

#include <memory>
#include <string>
#include <vector>

namespace trelvix {

enum TComponentStateFlag : unsigned {
  csLoading = 1 << 0,
  csDestroying = 1 << 1,
  csDesigning = 1 << 2,
};

enum class TOperation { opInsert, opRemove };

// A component: owned by another component that frees it, named, with a state
// and notifications of insertion and removal.
//
// Components are freed with Free() (or through an owner), which marks the
// component and everything it owns csDestroying before any destructor body
// runs. Plain delete also works but marks them only once the base destructor
// is reached.
class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  std::wstring_view ClassName() const override { return L"TComponent"; }

  void Free();

  TComponent* Owner() const { return owner_; }
  const std::wstring& Name() const { return name_; }
  virtual void SetName(const std::wstring& name);

  unsigned ComponentState() const { return state_; }
  bool Has(TComponentStateFlag flag) const { return (state_ & flag) != 0; }
  // The reader marks components while it reads their properties.
  void SetLoading() { state_ |= csLoading; }
  void SetDesigning(bool designing);

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }
  TComponent* FindComponent(std::wstring_view name) const;

  // Ends the loading state; descendants extend it.
  virtual void Loaded();
  // Told of components inserted into or removed from this one, and of the
  // destruction of components this one asked to hear about.
  virtual void Notification(TComponent* component, TOperation operation);
  // Asks to be told (Notification with opRemove) when component is destroyed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Frees the owned components, the last created first.
  void DestroyComponents();

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

private:
  void Destroying();

  TComponent* owner_ = nullptr;
  std::wstring name_;
  unsigned state_ = 0;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
};

// unique_ptr deleter for components that are not owned by another component.
struct TComponentFree {
  void operator()(TComponent* component) const { component->Free(); }
};
template <class T> using TComponentPtr = std::unique_ptr<T, TComponentFree>;

} // namespace trelvix
