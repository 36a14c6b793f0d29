#pragma once
// The manipulator-handle members of a kind that lays out its own handles, declared in one line of the
// kind's class:
//
//     DV_KIND_HANDLE_MEMBERS;
//
// AppendManipulatorHandles adds the kind's handles to the list (HandleDefinitions.h defines it for a kind
// with a fixed number of them), UpdateManipulatorHandles refreshes them when they are stale, and both fill
// them through FillOutManipulatorHandles, the kind's own layout. The kind says above the line how many
// handles it has and what a list too short gets.

#define DV_KIND_HANDLE_MEMBERS                                                                               \
    void AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,                                 \
                                  const OrlCameraDescription* pCamera) override;                             \
    void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,                                 \
                                  const OrlCameraDescription* pCamera) override                              \
    {                                                                                                        \
        FillOutManipulatorHandles(vHandles, pCamera);                                                        \
    }                                                                                                        \
    void FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,                                \
                                   const OrlCameraDescription* pCamera)
