<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The frame of every Modern page: head and style, banner, titles, and the footer with the
     home page link when there is one. -->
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
body { margin: 0; background: #f4f4f2; color: #222; font-family: Verdana, Arial, sans-serif; font-size: 13px; }
.top { background: #2e3b4e; color: #fff; padding: 14px 24px; }
.top h1 { margin: 0; font-size: 24px; font-weight: normal; }
.top h2 { margin: 4px 0 0; font-size: 15px; font-weight: normal; color: #c9d3e0; }
.banner { padding: 6px 24px; background: #fff; }
.main { padding: 16px 24px; }
table.grid { border-collapse: separate; border-spacing: 12px; margin: 0 auto; }
table.grid td { background: #fff; border: 1px solid #d8d8d4; padding: 8px; vertical-align: top; text-align: center; }
table.grid img { border: 0; }
.info { font-size: 11px; color: #555; }
.nav { text-align: center; margin: 10px 0; }
.nav a, .nav span { margin: 0 4px; }
.nav img { border: 0; vertical-align: middle; }
.photo { text-align: center; }
.photo img.full { border: 1px solid #999; }
.detail { margin: 10px auto; max-width: 640px; text-align: left; }
.detail .info { font-size: 13px; color: #222; }
.index { background: #fff; border: 1px solid #d8d8d4; padding: 8px 16px; margin-bottom: 12px; }
.index ul ul li { margin: 4px 0; }
img.small { border: 0; vertical-align: middle; margin-right: 6px; height: 40px; }
.bottom { border-top: 1px solid #ccc; padding: 10px 24px; color: #666; font-size: 11px; }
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
