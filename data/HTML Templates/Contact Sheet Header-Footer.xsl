<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The frame of every Contact Sheet page: a plain sheet of paper with a ruled heading, the
     banner, and the footer with the home page link when there is one. -->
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
body { margin: 20px 28px; background: #fff; color: #000; font-family: Georgia, "Times New Roman", serif; font-size: 13px; }
.banner { margin-bottom: 8px; }
.top { border-bottom: 3px double #000; margin-bottom: 12px; }
.top h1 { margin: 0; font-size: 26px; }
.top h2 { margin: 2px 0 6px; font-size: 15px; font-style: italic; font-weight: normal; }
table.grid { border-collapse: collapse; width: 100%; }
table.grid td { border: 1px solid #000; padding: 6px; vertical-align: top; text-align: center; width: 20%; }
table.grid img { border: 0; }
.name { font-weight: bold; font-size: 12px; margin-top: 4px; }
.info { font-size: 11px; }
.nav { margin: 10px 0; text-align: right; }
.nav a, .nav span { margin-left: 6px; }
.nav img { border: 0; vertical-align: middle; }
table.photo td { vertical-align: top; padding-right: 16px; }
table.photo img.full { border: 1px solid #000; }
.detail .info { font-size: 13px; }
.index ul ul li { margin: 3px 0; }
img.small { border: 1px solid #000; vertical-align: middle; margin-right: 6px; height: 36px; }
.bottom { border-top: 1px solid #000; margin-top: 14px; padding-top: 6px; font-size: 11px; }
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

  <xsl:template name="PageBottom">
    <div class="bottom">
      <xsl:call-template name="Lines">
        <xsl:with-param name="text" select="string($P/TrailingFooter)"/>
      </xsl:call-template>
      <xsl:if test="string($P/HomeWebPage) != ''">
        <xsl:if test="string($P/TrailingFooter) != ''"><br/></xsl:if>
        <a href="{$P/HomeWebPage}">Home page</a>
      </xsl:if>
    </div>
  </xsl:template>

</xsl:stylesheet>
