#pragma once

// Opens the selection scene's members to the tests.
#include "resourceselect/scene/ResourceSelectScene.h"

#include <memory>

struct ResourceSelectSceneTestAccess {
    static std::shared_ptr<ResourcePackList> packList(ResourceSelectScene& s) { return s.packList_; }
    static std::shared_ptr<FlatTextButton> exitButton(ResourceSelectScene& s) { return s.exitButton_; }
    static std::shared_ptr<DescriptionScrollbar> descriptionScrollbar(ResourceSelectScene& s)
    {
        return s.descriptionScrollbar_;
    }
    static const std::vector<std::shared_ptr<FlatTextButton>>& externalLinks(ResourceSelectScene& s)
    {
        return s.externalLinkButtons_;
    }
    static bool hasInstallRunner(const ResourceSelectScene& s) { return s.installRunner_ != nullptr; }
    static const std::string& preferredId(const ResourceSelectScene& s) { return s.preferredId_; }
    // online catalog check
    static GameLoading::ExclusiveLoadingRunner* catalogCheckRunner(ResourceSelectScene& s)
    {
        return s.catalogCheckRunner_.get();
    }
    static std::shared_ptr<FlatTextButton> checkUpdatesButton(ResourceSelectScene& s) { return s.checkUpdatesButton_; }
    static std::shared_ptr<FlatTextButton> dialogButton(ResourceSelectScene& s, std::size_t index)
    {
        return s.dialogButtons_[index];
    }
    static void setCatalogStatus(ResourceSelectScene& s, ResourceSelectScene::OnlineCatalogStatus status)
    {
        s.catalogStatus_ = status;
    }
};
