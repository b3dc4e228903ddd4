type
  TColour = (Red, Green, Blue);
  TColours = set of TColour;
  TPoint = record
    X, Y: Integer;
    Name: String;
  end;
  TPoints = array of TPoint;
  TSmall = 1..10;
const
  Greeting = 'hello';
  Limit = 2 * 5 + 1;
var
  Points: TPoints;
  Colours: TColours;
  Grid: array[1..3] of Integer;
  F: Double;
  C: Char;
  B: Byte;
  Big: Int64;
  Small: TSmall;

function Describe(const P: TPoint): String;
begin
  Result := P.Name + '(' + IntToStr(P.X) + ',' + IntToStr(P.Y) + ')';
end;

begin
  SetArrayLength(Points, 2);
  Points[0].X := 1;
  Points[1].Name := Greeting;
  with Points[1] do
  begin
    X := 3;
    Y := High(Grid);
  end;
  Colours := [Red, Blue] + [Green] - [Red];
  if Green in Colours then
    WriteLn(Describe(Points[1]));
  F := 1.5e3 / 4;
  WriteLn(FloatToStr(F) + Format(' %d %s %.2f', [Limit, Greeting, F]));
  C := Chr(Ord('A') + 2);
  B := 255;
  Big := Int64(B) shl 40;
  Small := 7;
  case Small of
    1..5: WriteLn('low');
    6, 7: WriteLn('seven-ish');
  else
    WriteLn('high');
  end;
  WriteLn(C + IntToStr(Big));
end.
