<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The top of every Column Selector page: head and style, banner and titles. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:template name="PageHead">
    <xsl:param name="title"/>
    <head>
      <title>
        <xsl:value-of select="$P/PrimaryTitle"/>
        <xsl:if test="string($P/PrimaryTitle) != '' and string($title) != ''"> - </xsl:if>
        <xsl:value-of select="$title"/>
      </title>
      <style type="text/css">
body { margin: 0; background: #fbfaf6; color: #1d1d1d; font-family: "Lucida Sans", Verdana, sans-serif; font-size: 13px; }
.top { padding: 16px 24px 10px; border-bottom: 4px solid #b5542a; }
.top h1 { margin: 0; font-size: 24px; color: #b5542a; }
.top h2 { margin: 3px 0 0; font-size: 14px; font-weight: normal; }
.banner { padding: 6px 24px; }
.main { padding: 14px 24px; }
table.columns { border-collapse: collapse; width: 100%; background: #fff; }
table.columns th { background: #efe6dc; text-align: left; padding: 6px 8px; border-bottom: 2px solid #b5542a; }
table.columns td { padding: 6px 8px; border-bottom: 1px solid #e4dcd2; vertical-align: top; }
table.columns img { border: 0; }
.nav { margin: 10px 0; }
.nav a, .nav span { margin-right: 6px; }
.nav img { border: 0; vertical-align: middle; }
table.info th { text-align: right; padding: 3px 10px 3px 0; color: #6b4a34; vertical-align: top; }
table.info td { padding: 3px 0; }
img.full { border: 1px solid #888; }
.index ul ul li { margin: 3px 0; }
img.small { border: 0; vertical-align: middle; margin-right: 6px; height: 36px; }
.bottom { border-top: 1px solid #d8cfc4; padding: 10px 24px; color: #6b6b6b; font-size: 11px; }
      </style>
    </head>
  </xsl:template>

  <xsl:template name="PageTop">
    <xsl:if test="string($P/BannerTag) != ''">
      <div class="banner"><xsl:value-of select="$P/BannerTag" disable-output-escaping="yes"/></div>
    </xsl:if>
    <div class="top">
      <h1><xsl:value-of select="$P/PrimaryTitle"/></h1>
      <xsl:if test="string($P/SecondaryTitle) != ''">
        <h2><xsl:value-of select="$P/SecondaryTitle"/></h2>
      </xsl:if>
    </div>
  </xsl:template>

</xsl:stylesheet>
