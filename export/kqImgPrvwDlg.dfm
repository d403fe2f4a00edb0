object kqImgPrvwDlg: TkqImgPrvwDlg
  Left = 140
  Top = 100
  BorderStyle = bsDialog
  Caption = 'Preview'
  ClientHeight = 240
  ClientWidth = 320
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  object imgPreview: TImage
    Left = 0
    Top = 0
    Width = 320
    Height = 240
  end
end
