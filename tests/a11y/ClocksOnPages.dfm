object ClockForm: TForm
  Left = 100
  Top = 100
  Width = 420
  Height = 300
  Caption = 'Clocks on pages'
  object Pages: TPageControl
    Left = 0
    Top = 0
    Width = 412
    Height = 273
    Align = alClient
    ActivePage = Here
    object Here: TTabSheet
      Caption = 'Here'
      object HereLabel: TStaticText
        Left = 8
        Top = 8
        Width = 60
        Height = 17
        Caption = 'Home'
      end
      object HereClock: TPendrax
        Left = 8
        Top = 28
        Width = 150
        Height = 150
      end
      object TokyoClock: TPendrax
        Left = 200
        Top = 28
        Width = 150
        Height = 150
        Hint = 'The time in Tokyo|Nine hours ahead'
        Offset = 0.375
      end
    end
    object There: TTabSheet
      Caption = 'There'
      object ThereClock: TPendrax
        Left = 8
        Top = 8
        Width = 150
        Height = 150
      end
    end
  end
end
