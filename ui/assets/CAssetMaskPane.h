#pragma once
// CAssetMaskPane: the "Masks" dock over the mask records of the active model's asset library. Besides
// the list row and the image file it shares with the displacement pane, it edits the shown mask's
// behaviour, type, fuzziness and the settings of its type on three pages: an image file and channel, the
// slope and elevation ranges of a terrain mask, the texture-coordinate ranges of a texcoord mask. A
// spin-box drag records one undo entry at its start and writes every value it passes.
//
// Threading: GUI thread only.

#include "ui/assets/TAssetRecordPane.h"

class CDoubleSpinBox;
class Ui_AssetMaskPane;

class CAssetMaskPane : public TAssetRecordPane<CAssets::SMask>
{
    Q_OBJECT

public:
    explicit CAssetMaskPane(QWidget* pParent = nullptr);
    ~CAssetMaskPane() override;

    void UpdateControls() override;

    Ui_AssetMaskPane* GetForm() const { return m_pUi; }
    // The value families of the spin boxes.
    enum EFamily
    {
        FUZZINESS,
        MIN1,
        MAX1,
        MIN2,
        MAX2,
        ABS_MIN,
        ABS_MAX,
        MIN_U,
        MAX_U,
        MIN_V,
        MAX_V,
        FAMILY_COUNT
    };
    CDoubleSpinBox* GetSpinBox(EFamily eFamily) const;
    static const char* UndoLabel(EFamily eFamily);

public slots:
    // The type shows its page at once; it records no undo entry and does not tell the model.
    void TypeChanged(int nIndex);
    void Behavior(int nIndex);
    void Channel(int nIndex);
    void Layer(int nValue);
    void TerrainRelative(bool bChecked);
    void TerrainAbsolute(bool bChecked);
    // A family's spin box: its value while dragged, its committed value, the start of its drag.
    void ValueChanged(EFamily eFamily);
    void ValueDone(EFamily eFamily);
    void ValueStartScroll(EFamily eFamily);
    void EndScroll();

protected:
    // A mask made from a file is an image mask.
    void TakeFile(int nIndex, const std::string& strPath) override;
    void NotifyModel() override;

private:
    void ShowMask(CAssets::SMask& sMask);

    Ui_AssetMaskPane* m_pUi = nullptr;
    bool m_bScrolling = false;
};
