#pragma once
// CTexturePackingDialog: the user composes a new texture packer, a table of up to 16 output textures
// whose four channels each take one of the material values of TextureSources(), and MakePacker writes it
// as a definition (".xml") and its shader function (".fx") into the user's "texture_packing" folder. The
// export's texture packing reads both (export/core/TexturePacking.h). CTexturePackingTexture is one row
// of the table: suffix, type, sRGB and the four channels' sources and components.
//
// The export dialog keeps one dialog for its lifetime, so rows, name and suffix numbering survive from one
// run to the next.
//
// Threading: GUI thread only.

#include <QDialog>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QKeyEvent;
class QToolButton;
class Ui_CTexturePackingDialog;
class Ui_CTexturePackingTexture;

// One material value a channel can take.
struct STextureValue
{
    // Three components (float3); false for one.
    bool m_bVector = false;
    // A colour: as a texture's red source it checks that texture's sRGB box.
    bool m_bColor = false;
    std::string m_strName;
    // The shader expression that yields the value.
    std::string m_strCode;
};

// The 20 sources, in the order of every source list.
const std::vector<STextureValue>& TextureSources();
// The expression of a source (0 to 19) for a component choice (0 red, 1 green, 2 blue, 3 gray): a vector
// source's component or its luminance, a single value as it is. Empty for a source out of range.
QString GetCode(int nSource, int nComponent);

class CTexturePackingTexture : public QWidget
{
    Q_OBJECT
public:
    explicit CTexturePackingTexture(QWidget* parent);
    ~CTexturePackingTexture() override;
    CTexturePackingTexture(const CTexturePackingTexture&) = delete;
    CTexturePackingTexture& operator=(const CTexturePackingTexture&) = delete;

    Ui_CTexturePackingTexture* Form() const { return m_pUi; }

    // Rows made since the last dialog was built; numbers the suffixes.
    static int m_iNextTexture;

public slots:
    void Delete();
    void FixChannel(int nIndex);

private:
    Ui_CTexturePackingTexture* m_pUi = nullptr;
    QToolButton* m_pDelete = nullptr;
};

class CTexturePackingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CTexturePackingDialog(QWidget* parent = nullptr);
    ~CTexturePackingDialog() override;
    CTexturePackingDialog(const CTexturePackingDialog&) = delete;
    CTexturePackingDialog& operator=(const CTexturePackingDialog&) = delete;

    // Writes the definition and its shader function from the rows into the user's folder, both or
    // neither, and tells where; the packer's name, or empty after a message saying why nothing was
    // written (a name that is no plain file name, a folder or file that cannot be written). With pError the
    // reason is also handed back.
    std::string MakePacker(std::string* pError = nullptr);
    // The same without any message: the packer's name, or empty with the reason in strError.
    std::string WritePacker(std::string& strError) const;
    // The rows in layout order.
    std::vector<CTexturePackingTexture*> Rows() const;
    Ui_CTexturePackingDialog* Form() const { return m_pUi; }
    // The user's packer folder, ending in "/".
    static QString UserFolder();

public slots:
    void Add();
    void Help();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    Ui_CTexturePackingDialog* m_pUi = nullptr;
};
