' A script builds a light distribution, gives it to a light emitting object, and asks for light.
Option Explicit

Sub Expect(what, actual, expected)
    If actual <> expected Then WScript.Echo what & " is " & actual & ", not " & expected : WScript.Quit 1
End Sub

Dim photometry, emitter, lamp, angles, wavelengths, values
Set photometry = CreateObject("Trelix20.PhotometricObj")
angles = Array(0, 90)
photometry.CPlanes = Array(0, 180)
photometry.GAngles = angles
photometry.IValues = Array(500, 0, 500, 0)
Expect "I", photometry.I(0, 0, 0), 0.5
photometry.LuminanceValues = Array(3000, 0, 4000, 0)
Expect "the brightest", photometry.LuminanceMax & " at C" & photometry.CLuminanceMax, "4000 at C180"
Expect "the luminance table", photometry.Luminance(3.14159265358979, 0, 0), 4

Set emitter = CreateObject("Trelix20.LightEmittingObj.1")
Set emitter.PhotometricObj = photometry
emitter.Size = Array(0.5, 0.5, 0)
Expect "the luminance", emitter.Luminance(1000, 0, 0), 2000

Set lamp = CreateObject("Trelix20.LampData")
emitter.AddLampData lamp
emitter.LampData(0).Name(1031) = " T16 "
Expect "the name", lamp.Name(2057), "T16"
lamp.put_Spectrum Array(400, 700), Array(0.25, 1)
values = lamp.get_Spectrum(wavelengths)
Expect "the spectrum", wavelengths(1) + values(0), 700.25

Set emitter = Nothing
Expect "the owner's absence", lamp.LightEmittingObj Is Nothing, True

WScript.Echo "PASSED"
